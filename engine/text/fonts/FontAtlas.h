#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/foundation/RefPtr.h"
#include "engine/text/fonts/Font.h"
#include "engine/text/fonts/FontLetterDefinition.h"

namespace engine {

class FontFreeType;
class Texture2D;

/// The glyphs of one font at one size, and the texture pages they lie on. An image font fills its atlas once; the
/// atlas of a scalable font rasterises glyphs as texts need them, and only grows.
class FontAtlas : public Ref {
public:
    static constexpr int kPageSize = 512;
    /// Custom events, sent before and after a purged atlas is replaced. Their user data is that atlas.
    static constexpr const char* kPurgeEvent = "__cc_PURGE_FONTATLAS";
    static constexpr const char* kResetEvent = "__cc_RESET_FONTATLAS";

    /// Something that draws from the atlas.
    class User {
    public:
        /// The cache has dropped the atlas; the user should give it back and fetch a fresh one.
        virtual void onAtlasPurged() = 0;

    protected:
        ~User() = default;
    };

    explicit FontAtlas(Font& font);
    ~FontAtlas() override;

    void addLetterDefinition(const FontLetterDefinition& letter);
    /// For an unknown character, only clears `letter.valid` and answers false.
    bool getLetterDefinitionForChar(char16_t character, FontLetterDefinition& letter) const;
    /// Null for an unknown character.
    const FontLetterDefinition* findLetter(char16_t character) const {
        if (character < kDirectLetters) return _directLetters[character];
        const auto found = _letters.find(character);
        return found == _letters.end() ? nullptr : &found->second;
    }
    /// Rasterises the characters that have no definition yet. False when the font is not scalable.
    bool prepareLetterDefinitions(std::u16string_view text);

    void addTexture(Texture2D* texture, size_t page);
    /// Null when there is no such page.
    Texture2D* getTexture(size_t page) const { return page < _pages.size() ? _pages[page].get() : nullptr; }
    const std::vector<RefPtr<Texture2D>>& getTextures() const { return _pages; }

    /// In pixels.
    float getCommonLineHeight() const { return _commonLineHeight; }
    void setCommonLineHeight(float height) { _commonLineHeight = height; }
    const Font* getFont() const { return _font; }

    void addUser(User* user) { _users.insert(user); }
    void removeUser(User* user) { _users.erase(user); }
    /// Has the users of a scalable font's atlas that has grown past one page start again with a fresh one.
    void purgeTexturesAtlas();

private:
    class Canvas;

    /// Most texts are mostly ASCII; their letters are found without hashing.
    static constexpr char16_t kDirectLetters = 128;

    FontLetterDefinition rasterise(char16_t character);
    void startPage();

    RefPtr<Font> _font;
    FontFreeType* _scalableFont;  ///< The same font, or null when it is not scalable.
    std::vector<RefPtr<Texture2D>> _pages;
    std::unique_ptr<Canvas> _canvas;  ///< The last page of a scalable font, while it is being filled.
    std::unordered_map<char16_t, FontLetterDefinition> _letters;
    std::array<const FontLetterDefinition*, kDirectLetters> _directLetters{};  ///< Into `_letters`, whose nodes stay.
    float _commonLineHeight = 0;
    std::unordered_set<User*> _users;
};

}  // namespace engine
