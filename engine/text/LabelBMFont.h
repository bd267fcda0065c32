/*
 * Declares a node that keeps no text or layout of its own: those live in the Label it owns, and
 * the node keeps only the font path and a copied size. Callers reach letters through it by index.
 */
#pragma once

#include <string>

#include "engine/platform/FontDefinition.h"
#include "engine/scene/Node.h"
#include "engine/scene/Protocols.h"
#include "engine/text/LabelProtocol.h"

namespace engine {

class Label;
class Sprite;

/// The older interface to a bitmap-font label: a plain node that holds a Label and takes its size.
class LabelBMFont : public Node, public LabelProtocol, public BlendProtocol {
public:
    static LabelBMFont* create();
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width = 0,
                               TextHAlignment alignment = TextHAlignment::LEFT, const Vec2& imageOffset = {});

    LabelBMFont();
    // Defined out of line, so that users of this header need not know Label in full.
    ~LabelBMFont() override;

    bool initWithString(const std::string& text, const std::string& fntFile, float width = 0,
                        TextHAlignment alignment = TextHAlignment::LEFT, const Vec2& imageOffset = {});

    void setString(const std::string& text) override;
    const std::string& getString() const override;
    void setFntFile(const std::string& fntFile, const Vec2& imageOffset = {});
    const std::string& getFntFile() const { return _fntFile; }
    virtual void setAlignment(TextHAlignment alignment);
    /// The width at which lines wrap.
    virtual void setWidth(float width);
    virtual void setLineBreakWithoutSpace(bool breakAnywhere);
    virtual Sprite* getLetter(int index);
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;

    /// Tags name letters.
    Node* getChildByTag(int tag) const override;
    // Not a plain getter: it takes the inner label's present size first, and so writes to the node
    // although it is const.
    const Size& getContentSize() const override;
    void setColor(const Color3B& color) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override;
    std::string getDescription() const override;

private:
    void takeLabelSize();

    // Compared by setFntFile to tell whether the font changes.
    std::string _fntFile;
    // Created in the constructor and held here as well as by the child list, so it outlives a
    // removal of the children.
    RefPtr<Label> _label;
};

}  // namespace engine
