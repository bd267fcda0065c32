#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Bounds on the lists of a document, kept while its text is parsed, so that a list that its reader would refuse is
/// refused before it is built. Each family of names has a bound of its own. In XML a list is the children of one
/// element that have a name of the family; in JSON, the elements of an array that is the value of a member of a name
/// of the family. The entries of the whole document, which lists of any names and lists in lists add up to, have a
/// bound too: in XML its elements, comments, character data and declarations, in JSON its objects and arrays. So have
/// the attributes of each element, in JSON the members of each object: the XML parser looks for a repeated name among
/// those before each, in time that grows with the square of their number.
struct ListBound {
    struct Family {
        std::vector<std::string_view> names;
        std::size_t most = 0;
        /// What holds a list of the family, and what its entries are, as a refusal names them.
        std::string_view holder = "a list";
        std::string_view entries = "entries";
    };
    /// What outgrew its bound: a list of the family, the attributes of an element, or the document's entries.
    struct Outgrown {
        std::optional<std::size_t> family;
        bool attributes = false;
    };

    std::vector<Family> families;
    std::size_t mostEntries = std::numeric_limits<std::size_t>::max();
    std::size_t mostAttributes = std::numeric_limits<std::size_t>::max();

    /// Of an XML element whatever the bound, as the formats read here have tens: the parser reads one at the bound in
    /// milliseconds.
    static constexpr std::size_t kMostXmlAttributes = 1024;
    /// Of an XML element: the bound's own, if it is lower.
    std::size_t mostXmlAttributes() const { return std::min(mostAttributes, kMostXmlAttributes); }

    /// The index of the family that bounds lists of the name, if one does.
    std::optional<std::size_t> familyOf(std::string_view name) const {
        for (std::size_t family = 0; family < families.size(); ++family) {
            for (const std::string_view bounded : families[family].names) {
                if (bounded == name) return family;
            }
        }
        return std::nullopt;
    }

    /// Why a document was refused, as in "an armature has more than 4096 bones".
    std::string describe(Outgrown outgrown) const {
        if (outgrown.attributes)
            return "an element has more than " + std::to_string(mostXmlAttributes()) + " attributes";
        if (!outgrown.family) return "it has more than " + std::to_string(mostEntries) + " elements";
        const Family& family = families[*outgrown.family];
        return std::string(family.holder) + " has more than " + std::to_string(family.most) + " " +
               std::string(family.entries);
    }
};

}  // namespace engine
