#pragma once

#include <cstddef>
#include <string>

#include "engine/foundation/Ref.h"

namespace engine::ui {

/// The room that a widget wants around it, in points.
struct Margin {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    bool operator==(const Margin&) const = default;
};

/// How a widget wants to be placed by its layout. A change shows when the layout next arranges its children.
class LayoutParameter : public Ref {
public:
    enum class Type { None, Linear, Relative };
    static constexpr std::size_t kTypeCount = 3;

    static LayoutParameter* create() { return makeAutoreleased<LayoutParameter>(); }
    LayoutParameter() = default;

    Type getLayoutType() const { return _type; }
    const Margin& getMargin() const { return _margin; }
    void setMargin(const Margin& margin) { _margin = margin; }

    LayoutParameter* clone();
    virtual LayoutParameter* createCloneInstance() { return create(); }
    /// Copies what the two classes have in common.
    virtual void copyProperties(LayoutParameter* model);

protected:
    explicit LayoutParameter(Type type) : _type(type) {}

private:
    Margin _margin;
    Type _type = Type::None;
};

/// A widget's place across a row or a column.
class LinearLayoutParameter : public LayoutParameter {
public:
    /// One that does not fit the layout's direction means left in a column and top in a row.
    enum class Gravity { None, Left, Top, Right, Bottom, CenterVertical, CenterHorizontal };

    static LinearLayoutParameter* create() { return makeAutoreleased<LinearLayoutParameter>(); }
    LinearLayoutParameter() : LayoutParameter(Type::Linear) {}

    Gravity getGravity() const { return _gravity; }
    void setGravity(Gravity gravity) { _gravity = gravity; }

    LayoutParameter* createCloneInstance() override { return create(); }
    void copyProperties(LayoutParameter* model) override;

private:
    Gravity _gravity = Gravity::None;
};

/// A widget's place against the edges of its layout, or beside a sibling.
class RelativeLayoutParameter : public LayoutParameter {
public:
    /// From `AboveLeft` on: the side of the sibling, then the edges that line up.
    enum class Align {
        None,  ///< As `TopLeft`.
        TopLeft,
        TopCenter,
        TopRight,
        CenterLeft,
        Center,
        CenterRight,
        BottomLeft,
        BottomCenter,
        BottomRight,
        AboveLeft,
        AboveCenter,
        AboveRight,
        LeftOfTop,
        LeftOfCenter,
        LeftOfBottom,
        RightOfTop,
        RightOfCenter,
        RightOfBottom,
        BelowLeft,
        BelowCenter,
        BelowRight,
    };

    static RelativeLayoutParameter* create() { return makeAutoreleased<RelativeLayoutParameter>(); }
    RelativeLayoutParameter() : LayoutParameter(Type::Relative) {}

    Align getAlign() const { return _align; }
    void setAlign(Align align) { _align = align; }
    /// The name by which siblings refer to this widget.
    const std::string& getRelativeName() const { return _relativeName; }
    void setRelativeName(const std::string& name) { _relativeName = name; }
    /// The relative name of the sibling that this widget is placed against.
    const std::string& getRelativeToWidgetName() const { return _relativeToWidgetName; }
    void setRelativeToWidgetName(const std::string& name) { _relativeToWidgetName = name; }

    LayoutParameter* createCloneInstance() override { return create(); }
    void copyProperties(LayoutParameter* model) override;

private:
    Align _align = Align::None;
    std::string _relativeName;
    std::string _relativeToWidgetName;
};

/// Something that a layout can place.
class LayoutParameterProtocol {
public:
    virtual ~LayoutParameterProtocol() = default;
    virtual LayoutParameter* getLayoutParameter() const = 0;
};

}  // namespace engine::ui
