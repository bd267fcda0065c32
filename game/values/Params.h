#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/values/Variant.h"

/// A handle on one node of a shared `Variant` tree, which lives as long as any handle on it. A handle on an array
/// element is good only until that array next grows.
class Params {
public:
    Params() : _node(std::make_shared<Variant>()) {}
    explicit Params(std::shared_ptr<Variant> root) : _node(std::move(root)) {}

    Variant& node() const { return *_node; }

    Params at(std::size_t index) const { return inSameTree(_node->at(index)); }
    Params get(std::string_view key) const { return inSameTree(_node->get(key)); }
    Params append() const { return inSameTree(_node->append()); }

    std::vector<std::string> keys() const {
        std::vector<std::string> result;
        for (const auto& entry : _node->entries()) {
            result.push_back(entry.first);
        }
        return result;
    }

private:
    Params inSameTree(Variant& node) const { return Params(std::shared_ptr<Variant>(_node, &node)); }

    std::shared_ptr<Variant> _node;  ///< Points at the node and shares ownership of the root.
};

/// How many containers may enclose a value of a message. Every walk of a tree recurses, so whatever builds one from
/// outside input stops here.
constexpr int kMaxMessageDepth = 100;
