#pragma once

#include <string>

#include "engine/math/Vec2.h"
#include "engine/text/fonts/BMFontConfiguration.h"
#include "engine/text/fonts/Font.h"

namespace engine {

/// A bitmap font: one page image and a .fnt file that describes it.
class FontFNT : public Font {
public:
    /// `imageOffset` is where, in pixels, the font's page lies inside the image. Null when either file does not load.
    static FontFNT* create(const std::string& fntFile, const Vec2& imageOffset = {});
    /// Forgets the parsed files. Living fonts keep theirs.
    static void purgeCachedData();

    FontFNT(BMFontConfiguration& configuration, const Vec2& imageOffset);

    RefPtr<FontAtlas> createFontAtlas() override;

private:
    int lookUpKerning(char16_t first, char16_t second) const override;

    RefPtr<BMFontConfiguration> _configuration;
    Vec2 _imageOffset;  ///< In points.
};

}  // namespace engine
