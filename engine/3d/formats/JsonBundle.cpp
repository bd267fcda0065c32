/*
 * Reads the JSON form of a bundle into the model records. `openJson` builds a `JsonBundle` and
 * reads the version first, because the version decides which keys and layouts the later reads use.
 * Values pass through small helpers that note a missing or mistyped one in a shared flag and carry
 * on with an empty value. Each read ends by turning that flag into its answer and resetting it, so
 * records may be partly filled when the answer is false.
 */
#include <optional>

#include "engine/3d/formats/BundleFormat.h"
#include "engine/foundation/Json.h"

namespace engine {
namespace {

// Sections can be read in any order and more than once, since the parsed document stays in memory
// and only the flag changes between reads.
class JsonBundle : public BundleFormat {
public:
    explicit JsonBundle(std::string_view text) : _document(text), _root(_document.root()), _textSize(text.size()) {}

    bool readHeader() {
        // An array in place of a version string counts as "1.2", whatever it holds.
        _version = _root["version"].isArray() ? "1.2" : text(_root["version"]);
        return verdict();
    }

    bool readMeshes(MeshDatas& meshes) override {
        if (hasOldLayout()) {
            // The old layout has one mesh, the first entry; further entries are not read.
            meshes.push_back(readOldMesh(_root["mesh"][0]));
        } else {
            for (const JsonValue& mesh : array(_root["meshes"])) {
                meshes.push_back(readMesh(mesh));
            }
        }
        return verdict();
    }

    bool readMaterials(MaterialDatas& holder) override {
        // Fetched ahead of the version cases so that a missing or mistyped list fails the read in
        // each of them.
        const std::vector<JsonValue> list = array(_root[hasOldLayout() ? "material" : "materials"]);
        if (versionIs({"1.2"})) {
            const JsonValue base = _root["material"][0]["base"];
            // A first material without "base" is accepted and gives no material at all.
            if (base.exists()) holder.materials.push_back({"", {diffuseTexture(text(base[0]["filename"]))}});
        } else if (versionIs({"0.2"})) {
            // Here the entries are the textures of one shared material, which exists even when the
            // list is empty.
            MaterialData& material = holder.materials.emplace_back();
            for (const JsonValue& entry : list) {
                material.textures.push_back(diffuseTexture(text(entry["textures"])));
            }
        } else {
            for (const JsonValue& entry : list) {
                holder.materials.push_back(readMaterial(entry));
            }
        }
        return verdict();
    }

    bool readNodes(NodeDatas& nodes) override {
        // Uses `elements` directly instead of `array`, which would make a bundle without nodes
        // fail.
        for (const JsonValue& entry : _root["nodes"].elements()) {
            const bool holdsBones = entry["skeleton"].asBool();
            if (std::optional<NodeData> node = readNode(entry)) {
                (holdsBones ? nodes.skeleton : nodes.nodes).push_back(std::move(*node));
            } else if (!holdsBones) {
                // Counts top-level model nodes only. A dropped skeleton node or child leaves no
                // trace here.
                ++nodes.droppedNodes;
            }
        }
        return verdict();
    }

    // Looks without requiring anything, so asking does not spoil the next verdict.
    bool hasSkin() const override { return _root["skin"][0]["bones"].exists(); }

    bool readSkin(SkinData& skin) override {
        // The skin bones must all be named before the tree is read. Node bones are numbered after
        // them, so a skin bone added later would shift indices already stored in `boneChildren`.
        for (const JsonValue& bone : array(_root["skin"][0]["bones"])) {
            skin.addSkinBoneName(text(bone["node"]));
            skin.inverseBindPoses.push_back(matrix(bone["bindshape"]));
        }
        skin.rootBoneIndex = readBoneTree(_root["skin"][1], skin);
        return verdict();
    }

    bool readAnimation(const std::string& id, Animation3DData& animation) override {
        const JsonValue chosen = findAnimation(id);
        animation.totalTime = number(chosen["length"]);
        for (const JsonValue& bone : array(chosen["bones"])) {
            const std::string name = text(bone["boneId"]);
            // A bone without keyframes gets no entry in the record. One listed twice has its keys
            // appended to the same entry.
            if (bone["keyframes"].exists()) readKeys(array(bone["keyframes"]), animation.bones[name]);
        }
        return verdict();
    }

private:
    // Required values. One that is missing or mistyped reads as empty and spoils the next verdict.

    bool require(bool condition) {
        _sound &= condition;
        return condition;
    }

    // Resets the flag as it answers, so a damaged section does not fail the next one. A new read
    // must therefore end here on every path, or its failure would show up in the following read.
    bool verdict() { return std::exchange(_sound, true); }

    std::string text(const JsonValue& value) { return require(value.isString()) ? value.asString() : ""; }
    float number(const JsonValue& value) { return require(value.isNumber()) ? value.asFloat() : 0; }
    int integer(const JsonValue& value) { return require(value.isInteger()) ? value.asInt() : 0; }
    Vec3 vec3(const JsonValue& value) { return {number(value[0]), number(value[1]), number(value[2])}; }

    Quaternion quaternion(const JsonValue& value) {
        return {number(value[0]), number(value[1]), number(value[2]), number(value[3])};
    }

    std::vector<JsonValue> array(const JsonValue& value) {
        require(value.isArray());
        return value.elements();
    }

    // Absent is fine and gives an empty list; present but not an array still spoils the verdict.
    std::vector<JsonValue> optionalArray(const JsonValue& value) {
        return value.exists() ? array(value) : std::vector<JsonValue>();
    }

    std::vector<float> numbers(const JsonValue& value) {
        std::vector<float> result;
        for (const JsonValue& element : array(value)) {
            result.push_back(number(element));
        }
        return result;
    }

    IndexList indices(const JsonValue& value) {
        IndexList result;
        for (const JsonValue& element : array(value)) {
            result.push_back(static_cast<std::uint16_t>(integer(element)));
        }
        return result;
    }

    Mat4 matrix(const JsonValue& value) {
        const std::vector<float> elements = numbers(value);
        // The count is checked before the bare pointer is passed on, as the pointer carries no
        // length.
        return require(elements.size() == 16) ? Mat4(elements.data()) : Mat4();
    }

    /// Fills the list with zeros up to a declared count, which the size of the file bounds.
    template <class T>
    std::vector<T> padded(std::vector<T> list, const JsonValue& declared) {
        const int count = integer(declared);
        // With 10 values, a declared 12 adds two zeros, while 8 spoils the verdict and keeps the
        // list as it is. The first test also rejects negative counts, which the cast in the second
        // would turn into huge ones.
        if (require(count >= std::ssize(list) && static_cast<std::size_t>(count) <= _textSize)) list.resize(count);
        return list;
    }

    // Sections

    bool hasOldLayout() const { return versionIs({"1.2", "0.2"}); }

    std::vector<MeshVertexAttrib> readAttribs(const JsonValue& mesh) {
        std::vector<MeshVertexAttrib> attribs;
        for (const JsonValue& entry : array(mesh["attributes"])) {
            attribs.push_back(
                {integer(entry["size"]), glEnumNamed(text(entry["type"])), semanticNamed(text(entry["attribute"]))});
        }
        return attribs;
    }

    MeshData readOldMesh(const JsonValue& entry) {
        const JsonValue body = entry["body"][0];
        MeshData mesh;
        mesh.attribs = readAttribs(entry);
        // The declared size counts floats, not vertices or bytes.
        mesh.vertices = padded(numbers(body["vertices"]), body["vertexsize"]);
        mesh.subMeshIndices.push_back(padded(indices(body["indices"]), body["indexnum"]));
        return mesh;
    }

    MeshData readMesh(const JsonValue& entry) {
        MeshData mesh;
        mesh.attribs = readAttribs(entry);
        mesh.vertices = numbers(entry["vertices"]);
        for (const JsonValue& part : array(entry["parts"])) {
            mesh.subMeshIds.push_back(text(part["id"]));
            mesh.subMeshIndices.push_back(indices(part["indices"]));
        }
        return mesh;
    }

    MaterialData readMaterial(const JsonValue& entry) {
        MaterialData material{text(entry["id"]), {}};
        for (const JsonValue& texture : optionalArray(entry["textures"])) {
            material.textures.push_back({"", text(texture["filename"]), usageNamed(text(texture["type"])),
                                         glEnumNamed(text(texture["wrapModeU"])),
                                         glEnumNamed(text(texture["wrapModeV"]))});
        }
        return material;
    }

    /// Nothing for a part that leaves its sub-mesh, its material or a bone unnamed.
    std::optional<ModelData> readPart(const JsonValue& entry) {
        ModelData part{text(entry["meshpartid"]), text(entry["materialid"]), {}, {}};
        // An id that is present but empty only drops the node. A missing one has already spoiled
        // the verdict through `text`, which fails the whole read.
        if (part.subMeshId.empty() || part.materialId.empty()) return std::nullopt;
        for (const JsonValue& bone : optionalArray(entry["bones"])) {
            // Tested with `has` before `text` is called, so an unnamed bone drops the node without
            // failing the read.
            if (!bone.has("node")) return std::nullopt;
            part.boneNames.push_back(text(bone["node"]));
            part.inverseBindPoses.push_back(matrix(bone["transform"]));
        }
        return part;
    }

    // One unusable part drops the whole node, and its children with it. An unusable child is left
    // out while its parent stays.
    std::optional<NodeData> readNode(const JsonValue& entry) {
        NodeData node{text(entry["id"]), matrix(entry["transform"]), {}, {}};
        for (const JsonValue& partEntry : optionalArray(entry["parts"])) {
            std::optional<ModelData> part = readPart(partEntry);
            if (!part) return std::nullopt;
            node.parts.push_back(std::move(*part));
        }
        for (const JsonValue& childEntry : optionalArray(entry["children"])) {
            if (std::optional<NodeData> child = readNode(childEntry)) node.children.push_back(std::move(*child));
        }
        return node;
    }

    /// Answers the index of the bone at the top.
    int readBoneTree(const JsonValue& entry, SkinData& skin) {
        const int bone = skin.placeBone(text(entry["id"]), matrix(entry["tansform"]));  // So the files spell it.
        for (const JsonValue& childEntry : optionalArray(entry["children"])) {
            const int child = readBoneTree(childEntry, skin);
            skin.boneChildren[bone].push_back(child);
        }
        return bone;
    }

    /// Of several with that id the last counts, unlike in the binary form.
    JsonValue findAnimation(const std::string& id) {
        const JsonValue list = _root[hasOldLayout() ? "animation" : "animations"];
        if (id.empty()) return list[0];
        JsonValue found;
        for (const JsonValue& entry : list.elements()) {
            // The loop runs on after a match, so an entry without an id spoils the verdict
            // wherever it stands. The empty id above skips this check.
            if (text(entry["id"]) == id) found = entry;
        }
        return found;
    }

    void readKeys(const std::vector<JsonValue>& entries, BoneKeys& keys) {
        keys.reserve(entries.size());
        for (const JsonValue& key : entries) {
            const JsonValue time = key["keytime"];
            // A key may carry any of the three channels, so the lists can differ in length and
            // each entry needs its own time. The time is required only when a channel is present.
            if (key.has("translation")) keys.translations.push_back({number(time), vec3(key["translation"])});
            if (key.has("rotation")) keys.rotations.push_back({number(time), quaternion(key["rotation"])});
            if (key.has("scale")) keys.scales.push_back({number(time), vec3(key["scale"])});
        }
    }

    // Must stay declared before `_root`: members are initialised in this order, and `_root` is
    // taken from the document.
    JsonDocument _document;
    JsonValue _root;
    // Upper bound for the counts that `padded` accepts, so that a short file cannot ask for a huge
    // list.
    std::size_t _textSize;
    bool _sound = true;
};

}  // namespace

std::unique_ptr<BundleFormat> BundleFormat::openJson(std::string_view text) {
    auto bundle = std::make_unique<JsonBundle>(text);
    // A version that is neither a string nor an array makes the header fail, and the bundle is
    // discarded.
    return bundle->readHeader() ? std::move(bundle) : nullptr;
}

}  // namespace engine
