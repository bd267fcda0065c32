#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

/// A bound on the lists of a document, kept while its text is parsed, so that a list that its reader would refuse is
/// refused before it is built. In XML the list is the children of one element that have one of the names; in JSON,
/// the elements of an array that is the value of a member of one of the names.
struct ListBound {
    std::vector<std::string_view> names;
    std::size_t most = 0;

    bool applies(std::string_view name) const {
        for (const std::string_view bounded : names) {
            if (bounded == name) return true;
        }
        return false;
    }
};

}  // namespace engine
