/*
 * Reads binary model bundles: a header with a magic, a version and a table of references, then
 * sections that the table locates by offset. The header is parsed once, on opening; after that
 * each read opens its own BundleReader on the kept bytes and seeks to its section, so the reads
 * may come in any order. The version decides which layout a section is parsed by. A failure stays
 * with the reader, which lets the parsing run on without testing each value and report ok() at the
 * end; the output may then be partly filled.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <optional>

#include "engine/3d/formats/BundleFormat.h"
#include "engine/foundation/ByteReader.h"
#include "engine/renderer/programs/GLProgram.h"

namespace engine {
namespace {

// The length is given because the magic contains a zero byte, where a plain C string would end.
constexpr std::string_view kMagic("C3B\0", 4);
// Materials and textures contain floats that are not kept, 56 and 16 bytes of them. They must
// still be stepped over, or every later value would be read from the wrong place.
constexpr std::size_t kSkippedMaterialBytes = 14 * sizeof(float);
constexpr std::size_t kSkippedTextureBytes = 4 * sizeof(float);

// The numbers are those stored in the file. A reference of some other type stays in the table and
// matches no lookup.
enum class Section : std::uint32_t { Nodes = 2, Animations = 3, Materials = 16, Meshes = 34, Skin = 36 };
// Tells which parts a key holds; 5, for example, is a rotation and a translation.
enum KeyFlag : std::uint8_t { kHasRotation = 1, kHasScale = 2, kHasTranslation = 4, kHasAll = 7 };

struct BundleReference {
    std::string id;
    Section type;
    std::uint32_t offset;
};

/// The values that a binary bundle is made of. The end of the file may cut its last value short: that value still
/// counts as read, its missing bytes zero, so that a model whose file lost a few bytes still shows. Reads past it fail.
class BundleReader : public ByteReader {
public:
    using ByteReader::ByteReader;

    template <class T>
    T read() {
        // Only a value with some but not all of its bytes left goes on below. At the very end the
        // ordinary read is used, and it fails.
        if (remaining() == 0 || remaining() >= sizeof(T)) return ByteReader::read<T>();
        std::array<std::uint8_t, sizeof(T)> raw{};
        const ByteSpan stored = readRest();
        std::copy(stored.begin(), stored.end(), raw.begin());
        // The padding is added in file order, before the swap to native order, so the zeros stand
        // for the bytes that are missing. In a little-endian file, the last bytes 01 02 read as a
        // 32-bit value give 0x0201.
        if (byteOrder() != std::endian::native) std::reverse(raw.begin(), raw.end());
        return std::bit_cast<T>(raw);
    }

    template <class T>
    std::vector<T> readArray(std::uint64_t count) {
        const std::uint64_t whole = remaining() / sizeof(T);
        // Only an array that lacks part of its last item is treated specially. With 10 bytes left,
        // 3 floats are read as two whole ones and one padded; 4 floats go to the ordinary read,
        // which fails.
        if (count == 0 || whole >= count || whole + 1 != count || remaining() % sizeof(T) == 0) {
            return ByteReader::readArray<T>(count);
        }
        std::vector<T> items = ByteReader::readArray<T>(whole);
        items.push_back(read<T>());
        return items;
    }

    std::uint32_t readU32() { return read<std::uint32_t>(); }

    /// Empty, and nothing more is read, when the length runs past the end.
    std::string readText() {
        const std::uint32_t length = readU32();
        return length <= remaining() ? std::string(readString(length)) : std::string();
    }
    // Braces fix the evaluation from left to right, so the components are read in file order.
    // Parentheses would leave the order open; other records in this reader rely on the same rule.
    Vec3 readVec3() { return {read<float>(), read<float>(), read<float>()}; }
    Quaternion readQuaternion() { return {read<float>(), read<float>(), read<float>(), read<float>()}; }

    /// A text that must not be empty.
    std::string readName() {
        std::string name = readText();
        if (name.empty()) fail();
        return name;
    }

    Mat4 readMatrix() {
        Mat4 matrix;
        for (float& element : matrix.m) {
            element = read<float>();
        }
        return matrix;
    }

    /// A count of records, each of which takes four bytes or more; 0 when they cannot all be there.
    std::uint32_t readCount() {
        // Keeps a damaged count from driving a long loop or a huge reserve: with 100 bytes left, a
        // count of 26 is refused.
        const std::uint32_t count = readU32();
        return require(count, 4) ? count : 0;
    }

    template <class ReadOne>
    void repeat(std::uint32_t count, ReadOne readOne) {
        // Testing ok() before each record ends the loop at the first failure instead of adding
        // empty records up to the count.
        for (; count > 0 && ok(); --count) {
            readOne();
        }
    }

    /// Reads a count, then that many records.
    template <class ReadOne>
    void readEach(ReadOne readOne) {
        repeat(readCount(), readOne);
    }
};

class BinaryBundle : public BundleFormat {
public:
    explicit BinaryBundle(Data bytes) : _bytes(std::move(bytes)) {}

    bool readHeader() {
        BundleReader in(_bytes);
        if (in.readString(kMagic.size()) != kMagic) return false;
        // The two bytes are turned into decimal text, so 0 and 7 give "0.7". Separate statements
        // keep the two reads in order.
        _version = std::to_string(in.read<std::uint8_t>()) + ".";
        _version += std::to_string(in.read<std::uint8_t>());
        in.readEach([&] { _references.push_back({in.readName(), Section{in.readU32()}, in.readU32()}); });
        return in.ok();
    }

    bool readMeshes(MeshDatas& meshes) override {
        BundleReader in = open(Section::Meshes);
        // These versions store a single mesh without a count before it.
        if (versionIs({"0.1", "0.2"})) {
            meshes.push_back(readOldMesh(in));
        } else {
            in.readEach([&] { meshes.push_back(readMesh(in)); });
        }
        return in.ok();
    }

    bool readMaterials(MaterialDatas& holder) override {
        BundleReader in = open(Section::Materials);
        std::vector<MaterialData>& materials = holder.materials;
        if (versionIs({"0.1"})) {
            materials.push_back({"", {diffuseTexture(in.readName())}});
        } else if (versionIs({"0.2"})) {
            // An empty path ends the list, whatever the count has promised.
            for (std::uint32_t left = in.readU32(); left > 0; --left) {
                // At the end of the file the text comes back empty too, so an excessive count
                // cannot keep this loop going.
                const std::string path = in.readText();
                if (path.empty()) break;
                materials.push_back({"", {diffuseTexture(path)}});
            }
        } else {
            in.readEach([&] { materials.push_back(readMaterial(in)); });
        }
        return in.ok();
    }

    bool readNodes(NodeDatas& nodes) override {
        // Nodes are optional, unlike the other sections, whose absence makes the read fail.
        if (!find(Section::Nodes)) return true;
        BundleReader in = open(Section::Nodes);
        in.readEach([&] {
            bool holdsBones = false;
            // The flag starts afresh for each root and is set by any bone beneath it, so a single
            // bone sends the whole root to the skeleton.
            if (std::optional<NodeData> node = readNode(in, holdsBones, 1)) {
                (holdsBones ? nodes.skeleton : nodes.nodes).push_back(std::move(*node));
            } else if (!holdsBones) {
                ++nodes.droppedNodes;
            }
        });
        return in.ok();
    }

    bool hasSkin() const override { return find(Section::Skin) != nullptr; }

    bool readSkin(SkinData& skin) override {
        BundleReader in = open(Section::Skin);
        // The text and the matrix after it are not kept, but reading them moves on to the bone
        // list.
        in.readText();
        in.readMatrix();  // The bind shape.
        in.readEach([&] {
            skin.skinBoneNames.push_back(in.readText());
            skin.inverseBindPoses.push_back(in.readMatrix());
        });
        // The name gets a statement of its own because the order in which call arguments are
        // evaluated is not fixed, and it is stored before the matrix.
        const std::string root = in.readText();
        skin.rootBoneIndex = skin.placeBone(root, in.readMatrix());
        in.readEach([&] {
            const std::string name = in.readText();
            const std::string parent = in.readText();
            const int bone = skin.placeBone(name, in.readMatrix());
            skin.boneChildren[skin.findOrAddBone(parent)].push_back(bone);
        });
        return in.ok();
    }

    bool readAnimation(const std::string& id, Animation3DData& animation) override {
        // Versions outside this list have a section for each clip, and "run" is looked up as
        // "runanimation". Older ones, and the empty name, use the first animation section.
        const bool sectionForEach = !versionIs({"0.1", "0.2", "0.3", "0.4"});
        BundleReader in = open(Section::Animations, sectionForEach && !id.empty() ? id + "animation" : "");
        // Versions 0.3 and 0.4 put a counted list of clips into one section; in the others a
        // section holds one clip.
        for (std::uint32_t left = versionIs({"0.3", "0.4"}) ? in.readCount() : 1; left > 0 && in.ok(); --left) {
            const std::string candidate = in.readText();
            // Starting from an empty record drops the bones of a clip that did not match. Such a
            // clip still has to be parsed in full, since nothing stored says where it ends.
            animation = {{}, in.read<float>()};
            in.readEach([&] { readKeys(in, animation.bones[in.readText()]); });
            if (id.empty() || candidate == id) return in.ok();
        }
        return false;
    }

private:
    const BundleReference* find(Section type, const std::string& id = "") const {
        for (const BundleReference& reference : _references) {
            // The first match wins, and an empty id matches any reference of the type.
            if (reference.type == type && (id.empty() || reference.id == id)) return &reference;
        }
        return nullptr;
    }

    /// A reader at the start of the section; it has failed already when there is none.
    BundleReader open(Section type, const std::string& id = "") const {
        BundleReader in(_bytes);
        const BundleReference* reference = find(type, id);
        reference ? in.seek(reference->offset) : in.fail();
        return in;
    }

    // Translates the numeric usage codes of the old mesh layout; codes other than these three pass
    // through unchanged.
    static int semanticOfUsageCode(std::uint32_t code) {
        switch (code) {
            case 3: return GLProgram::VERTEX_ATTRIB_NORMAL;
            case 4: return GLProgram::VERTEX_ATTRIB_BLEND_WEIGHT;
            case 5: return GLProgram::VERTEX_ATTRIB_BLEND_INDEX;
            default: return static_cast<int>(code);
        }
    }

    static std::vector<float> readVertices(BundleReader& in) {
        std::vector<float> vertices = in.readArray<float>(in.readU32());
        // A mesh without vertices counts as damaged and fails the whole read.
        if (vertices.empty()) in.fail();
        return vertices;
    }

    static MeshData readOldMesh(BundleReader& in) {
        MeshData mesh;
        in.readEach([&] {
            // The old layout stores the usage before the size, while the record takes the size
            // first, so the usage is read ahead.
            const int semantic = semanticOfUsageCode(in.readU32());
            mesh.attribs.push_back({in.read<std::int32_t>(), GL_FLOAT, semantic});
        });
        mesh.vertices = readVertices(in);
        // The only sub-mesh of an old mesh gets indices but no id.
        mesh.subMeshIndices.push_back(in.readArray<std::uint16_t>(in.readU32()));
        return mesh;
    }

    static MeshData readMesh(BundleReader& in) {
        MeshData mesh;
        in.readEach([&] {
            mesh.attribs.push_back({in.read<std::int32_t>(), glEnumNamed(in.readText()), semanticNamed(in.readText())});
        });
        mesh.vertices = readVertices(in);
        in.readEach([&] {
            mesh.subMeshIds.push_back(in.readText());
            mesh.subMeshIndices.push_back(in.readArray<std::uint16_t>(in.readU32()));
        });
        return mesh;
    }

    static MaterialData readMaterial(BundleReader& in) {
        MaterialData material{in.readText(), {}};
        in.skip(kSkippedMaterialBytes);
        in.readEach([&] {
            MaterialTextureData& texture = material.textures.emplace_back();
            texture.id = in.readName();
            texture.fileName = in.readName();
            in.skip(kSkippedTextureBytes);
            texture.usage = usageNamed(in.readText());
            texture.wrapS = glEnumNamed(in.readText());
            texture.wrapT = glEnumNamed(in.readText());
        });
        return material;
    }

    static ModelData readPart(BundleReader& in) {
        ModelData part{in.readText(), in.readText(), {}, {}};
        in.readEach([&] {
            part.boneNames.push_back(in.readText());
            part.inverseBindPoses.push_back(in.readMatrix());
        });
        // The count is widened before it is multiplied: 0x40000000 * 4 would wrap to 0 in 32 bits
        // and nothing would be skipped.
        in.readEach([&] { in.skip(std::uint64_t{in.readU32()} * 4); });  // Texture mappings.
        return part;
    }

    /// Nothing for a node with a part that names no sub-mesh or no material; it is still read to its end.
    static std::optional<NodeData> readNode(BundleReader& in, bool& holdsBones, int depth) {
        // Failing here also ends the recursion, because readEach starts no further record on a
        // failed reader.
        if (depth > NodeData::kMaxDepth) in.fail();
        NodeData node;
        node.id = in.readText();
        // Added to the flag rather than assigned, so that a bone found earlier in the tree is not
        // forgotten.
        holdsBones |= in.read<std::uint8_t>() != 0;
        node.transform = in.readMatrix();
        bool complete = true;
        in.readEach([&] {
            const ModelData& part = node.parts.emplace_back(readPart(in));
            complete &= !part.subMeshId.empty() && !part.materialId.empty();
        });
        in.readEach([&] {
            // An incomplete child is left out with everything below it while its parent stays.
            // Only incomplete roots add to droppedNodes.
            if (auto child = readNode(in, holdsBones, depth + 1)) node.children.push_back(std::move(*child));
        });
        return complete ? std::optional(std::move(node)) : std::nullopt;
    }

    void readKeys(BundleReader& in, BoneKeys& keys) const {
        // From version 0.4 on, each key has a byte of flags; before that, every key holds all
        // three parts.
        const bool flagged = !versionIs({"0.1", "0.2", "0.3"});
        const std::uint32_t count = in.readCount();
        keys.reserve(count);
        in.repeat(count, [&] {
            const float time = in.read<float>();
            const unsigned flags = flagged ? in.read<std::uint8_t>() : unsigned{kHasAll};
            // Each part has its own list with its own times, so a key that lacks a part leaves no
            // gap in that curve. The order of the three tests is the order in the file.
            if (flags & kHasRotation) keys.rotations.push_back({time, in.readQuaternion()});
            if (flags & kHasScale) keys.scales.push_back({time, in.readVec3()});
            if (flags & kHasTranslation) keys.translations.push_back({time, in.readVec3()});
        });
    }

    Data _bytes;
    std::vector<BundleReference> _references;
};

}  // namespace

std::unique_ptr<BundleFormat> BundleFormat::openBinary(Data bytes) {
    auto bundle = std::make_unique<BinaryBundle>(std::move(bytes));
    // A wrong magic or a damaged reference table gives null, so a bundle that is handed out has
    // its version and table in place.
    return bundle->readHeader() ? std::move(bundle) : nullptr;
}

}  // namespace engine
