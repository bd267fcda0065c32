#pragma once

#include <cstddef>
#include <string>

namespace engine {
class Node;
}

namespace engine::ui {

class Widget;

/// Functions on trees of widgets.
class Helper {
public:
    /// The searches try the root and then its child widgets, depth first. They do not look below plain nodes.
    static Widget* seekWidgetByTag(Widget* root, int tag);
    static Widget* seekWidgetByName(Widget* root, const std::string& name);
    static Widget* seekActionWidgetByActionTag(Widget* root, int tag);

    /// `start` and `length` count characters. A byte that cannot begin one, anywhere in the text, gives "".
    static std::string getSubStringOfUTF8String(const std::string& text, std::size_t start, std::size_t length);

    /// Has the children of `root` that carry a `UILayoutComponent` placed again, unless that was switched off.
    static void doLayout(Node* root);
    static void changeLayoutSystemActiveState(bool active);
};

}  // namespace engine::ui
