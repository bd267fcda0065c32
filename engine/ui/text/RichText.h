#pragma once

#include "engine/ui/Widget.h"
#include "engine/ui/text/RichElement.h"

namespace engine::ui {

/// Runs of text, images and nodes, one after another. They wrap at the widget's width, or share a single row while
/// its size follows its content.
class RichText : public Widget {
public:
    static RichText* create() { return makeInitialized<RichText>(); }

    void pushBackElement(RichElement* element) { insertElement(element, static_cast<int>(_elements.size())); }
    /// An index outside the list is ignored, here and in `removeElement`.
    void insertElement(RichElement* element, int index);
    void removeElement(int index);
    void removeElement(RichElement* element) { removeElement(static_cast<int>(_elements.getIndex(element))); }
    /// The gap above every row. Like a new size, it shows only after the next change of the elements or the mode.
    void setVerticalSpace(float space) { _verticalSpace = space; }
    /// Lays the elements out if they have changed, which otherwise waits for the next draw.
    void formatText();

    void setAnchorPoint(const Vec2& anchor) override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    Size getVirtualRendererSize() const override { return _container->getContentSize(); }
    std::string getDescription() const override { return "RichText"; }

protected:
    void createRenderers() override;
    void adaptRenderers() override { formatText(); }

private:
    using Row = Vector<Node*>;

    void layOutSingleRow();
    void layOutWrapped();
    /// Answers the width of the row.
    float placeRow(const Row& row, float y);

    Vector<RichElement*> _elements;
    RefPtr<Node> _container = Node::create();
    float _verticalSpace = 0;
    bool _formatTextDirty = true;
};

}  // namespace engine::ui
