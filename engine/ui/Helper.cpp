/*
 * Searches widget trees, cuts UTF-8 text by characters and passes layout requests to the
 * components of a node's children. The searches share one recursive template and differ only in
 * the test they hand it. The layout switch is one flag for the whole program.
 */
#include "engine/ui/Helper.h"

#include <bit>

#include "engine/ui/Widget.h"
#include "engine/ui/layouts/UILayoutComponent.h"

namespace engine::ui {
namespace {

bool layoutSystemActive = true;

template <class Predicate>
Widget* seek(Widget* root, const Predicate& matches) {
    // A null root comes straight back, which also ends the search at a child the cast below finds
    // to be no widget.
    if (!root || matches(*root)) return root;
    for (Node* child : root->getChildren()) {
        if (Widget* found = seek(dynamic_cast<Widget*>(child), matches)) return found;
    }
    return nullptr;
}

/// 0 for a byte that cannot begin a character.
size_t characterLength(char lead) {
    // The leading one bits give the length: 0xE2 is 11100010, so three bytes.
    const int ones = std::countl_one(static_cast<unsigned char>(lead));
    if (ones == 0) return 1;
    return ones >= 2 && ones <= 4 ? ones : 0;
}

}  // namespace

Widget* Helper::seekWidgetByTag(Widget* root, int tag) {
    return seek(root, [tag](const Widget& widget) { return widget.getTag() == tag; });
}

Widget* Helper::seekWidgetByName(Widget* root, const std::string& name) {
    return seek(root, [&name](const Widget& widget) { return widget.getName() == name; });
}

Widget* Helper::seekActionWidgetByActionTag(Widget* root, int tag) {
    return seek(root, [tag](const Widget& widget) { return widget.getActionTag() == tag; });
}

std::string Helper::getSubStringOfUTF8String(const std::string& text, size_t start, size_t length) {
    size_t begin = text.size();
    size_t end = text.size();
    for (size_t offset = 0, index = 0; offset < text.size(); ++index) {
        const size_t bytes = characterLength(text[offset]);
        if (bytes == 0) return "";
        if (index == start) begin = offset;
        // For "aéb", start 1 and length 1, begin is 1 and end is 3. Subtracting avoids the
        // overflow that start + length could have.
        if (index >= start && index - start == length) end = offset;
        offset += bytes;
    }
    return text.substr(begin, end - begin);
}

void Helper::doLayout(Node* root) {
    if (!root || !layoutSystemActive) return;
    for (Node* child : root->getChildren()) {
        Component* component = child->getComponent(UILayoutComponent::kName);
        if (auto* placement = dynamic_cast<UILayoutComponent*>(component)) placement->refresh();
    }
}

void Helper::changeLayoutSystemActiveState(bool active) {
    layoutSystemActive = active;
}

}  // namespace engine::ui
