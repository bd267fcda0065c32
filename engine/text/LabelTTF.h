#pragma once

#include <string>

#include "engine/platform/FontDefinition.h"
#include "engine/scene/Node.h"
#include "engine/scene/Protocols.h"
#include "engine/text/LabelProtocol.h"

namespace engine {

class Label;

/// The older interface to a system-font label: a plain node that holds a Label and takes its size. The texture is
/// always redrawn when it is next needed, so the `updateTexture` flags mean nothing.
class LabelTTF : public Node, public LabelProtocol, public BlendProtocol {
public:
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions = {}, TextHAlignment horizontal = TextHAlignment::LEFT,
                            TextVAlignment vertical = TextVAlignment::TOP);
    static LabelTTF* createWithFontDefinition(const std::string& text, const FontDefinition& definition);

    LabelTTF();
    ~LabelTTF() override;

    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions = {}, TextHAlignment horizontal = TextHAlignment::LEFT,
                        TextVAlignment vertical = TextVAlignment::TOP);
    bool initWithStringAndTextDefinition(const std::string& text, const FontDefinition& definition);

    void setString(const std::string& text) override;
    const std::string& getString() const override;
    void setTextDefinition(const FontDefinition& definition);
    const FontDefinition& getTextDefinition() const;
    void setFontName(const std::string& name);
    const std::string& getFontName() const;
    void setFontSize(float size);
    float getFontSize() const;
    void setDimensions(const Size& dimensions);
    Size getDimensions() const;
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const;
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const;

    void setFontFillColor(const Color3B& color, bool updateTexture = true);
    void enableShadow(const Size& offset, float opacity, float blur, bool updateTexture = true);
    void enableStroke(const Color3B& color, float size, bool updateTexture = true);
    /// Each of these two removes both the shadow and the stroke.
    void disableShadow(bool updateTexture = true);
    void disableStroke(bool updateTexture = true);

    /// Mirrors the text about the node's left edge, not its middle.
    virtual void setFlippedX(bool flipped);
    /// Mirrors the text about the node's bottom edge, not its middle.
    virtual void setFlippedY(bool flipped);
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;

    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    const Size& getContentSize() const override;
    Rect getBoundingBox() const override;
    std::string getDescription() const override;

private:
    /// The label, for a change that may alter its size.
    Label& changeLabel();

    RefPtr<Label> _label;
    bool _contentDirty = false;
};

}  // namespace engine
