/*
 * Finds nodes below a given one by tag, by name or by a path of name patterns. The lookups by tag
 * and name see direct children only and return the first match or null. enumerateChildren splits
 * the path into steps, descends one level per step and calls back for what matches the last step,
 * until a callback returns true.
 */
#include <algorithm>
#include <optional>
#include <regex>
#include <span>
#include <string_view>
#include <vector>

#include "engine/foundation/Log.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

/// One step of a path: a plain name, or a regular expression for the whole name.
class NameTest {
public:
    explicit NameTest(std::string_view text) : _text(text) {
        // One of these characters is enough to make the text a pattern, so a dot in a name stands
        // for any character. A malformed pattern throws here, and parsePath turns that into an
        // empty result.
        if (text.find_first_of("\\^$.|?*+()[]{}") != text.npos) _pattern.emplace(_text);
    }

    // The expression has to cover the whole name: item[0-9] accepts item7 but not item72.
    bool matches(const std::string& name) const { return _pattern ? std::regex_match(name, *_pattern) : name == _text; }

private:
    std::string _text;
    std::optional<std::regex> _pattern;
};

struct Path {
    std::vector<NameTest> steps;
    bool fromEveryDescendant = false;
};

std::optional<Path> parsePath(const std::string& text) try {
    constexpr std::string_view kAnyDepth = "//";
    constexpr std::string_view kOneDeeper = "/..";

    Path path;
    std::string_view rest = text;
    if (rest.size() > kAnyDepth.size() && rest.starts_with(kAnyDepth)) {
        path.fromEveryDescendant = true;
        rest.remove_prefix(kAnyDepth.size());
    }
    // Searches a level further down, not from the parent; shipped scripts count on it.
    if (text.size() > kOneDeeper.size() && rest.ends_with(kOneDeeper)) {
        // Put in front of the other steps: foo/.. becomes this pattern followed by foo, which
        // finds foo among the grandchildren whose parent has a purely alphanumeric name.
        path.steps.emplace_back("[[:alnum:]]+");
        rest.remove_suffix(kOneDeeper.size());
    }
    for (size_t slash; (slash = rest.find('/')) != rest.npos; rest.remove_prefix(slash + 1)) {
        path.steps.emplace_back(rest.substr(0, slash));
    }
    // Whatever follows the last slash, even if empty. So there is at least one step, and
    // enumerateLevel may take the front without a test.
    path.steps.emplace_back(rest);
    return path;
} catch (const std::regex_error&) {
    log("Node: \"%s\" is not a valid name pattern", text.c_str());
    return std::nullopt;
}

using Callback = std::function<bool(Node*)>;

/// Goes over a copy of the list, since the callback may change the tree. True once the search has been stopped.
template <class Visit>
bool anyChild(const Node& node, Visit visit) {
    // The qualified call uses Node's own list even where a subclass overrides getChildren.
    const Vector<Node*> children = node.Node::getChildren();
    return std::any_of(children.begin(), children.end(), visit);
}

bool enumerateLevel(const Node& node, std::span<const NameTest> steps, const Callback& callback) {
    return anyChild(node, [&](Node* child) {
        if (!steps.front().matches(child->getName())) return false;
        return steps.size() == 1 ? callback(child) : enumerateLevel(*child, steps.subspan(1), callback);
    });
}

bool enumerateRecursively(const Node& node, std::span<const NameTest> steps, const Callback& callback) {
    // Tries the full path from this node first and then from each child in turn. The result true
    // means stopped, so nothing further is visited after it.
    return enumerateLevel(node, steps, callback) ||
           anyChild(node, [&](Node* child) { return enumerateRecursively(*child, steps, callback); });
}

}  // namespace

Node* Node::getChildByTag(int tag) const {
    const auto found = std::ranges::find(_children, tag, [](const Node* child) { return child->_tag; });
    return found == _children.end() ? nullptr : *found;
}

Node* Node::getChildByName(const std::string& name) const {
    const size_t hash = std::hash<std::string>()(name);
    // Comparing hashes first spares string comparisons; the name then settles collisions.
    const auto found = std::ranges::find_if(
        _children, [&](const Node* child) { return child->_nameHash == hash && child->_name == name; });
    return found == _children.end() ? nullptr : *found;
}

void Node::enumerateChildren(const std::string& path, const std::function<bool(Node*)>& callback) const {
    const std::optional<Path> parsed = parsePath(path);
    if (!parsed || !callback) return;
    // The callback may release the node on which the search began. The cast is there only to count
    // the reference.
    const RefPtr<Node> self(const_cast<Node*>(this));
    (parsed->fromEveryDescendant ? enumerateRecursively : enumerateLevel)(*this, parsed->steps, callback);
}

}  // namespace engine
