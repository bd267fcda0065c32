#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine::ui {

/// One piece of a `RichText`. The base class shows nothing.
class RichElement : public Ref {
public:
    bool init(int tag, const Color3B& color, uint8_t opacity);

    int getTag() const { return _tag; }
    /// The node that shows the element, still without its colour and opacity. Null when there is none to be had.
    virtual Node* makeNode() const { return nullptr; }
    void tint(Node& node) const;

private:
    int _tag = 0;
    Color3B _color = Color3B::BLACK;
    uint8_t _opacity = 0;
};

/// A run of text in one font: that of the file `fontName`, or else the system font of that name.
class RichElementText : public RichElement {
public:
    static RichElementText* create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                   const std::string& fontName, float fontSize);
    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& text, const std::string& fontName,
              float fontSize);

    const std::string& getText() const { return _text; }
    Node* makeNode() const override { return makeLabel(_text); }
    /// A label for a part of the run.
    Node* makeLabel(const std::string& text) const;

private:
    std::string _text;
    std::string _fontName;
    float _fontSize = 0;
};

class RichElementImage : public RichElement {
public:
    static RichElementImage* create(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath);
    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath);

    Node* makeNode() const override;

private:
    std::string _filePath;
};

class RichElementCustomNode : public RichElement {
public:
    static RichElementCustomNode* create(int tag, const Color3B& color, uint8_t opacity, Node* customNode);
    bool init(int tag, const Color3B& color, uint8_t opacity, Node* customNode);

    Node* makeNode() const override { return _customNode; }

private:
    RefPtr<Node> _customNode;
};

}  // namespace engine::ui
