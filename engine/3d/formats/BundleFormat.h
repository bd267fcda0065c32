#pragma once

#include <memory>
#include <string_view>

#include "engine/3d/formats/ModelRecords.h"
#include "engine/foundation/Data.h"

namespace engine {

/// One opened model bundle, in either of its two forms. Each read fills an empty record and answers false for a section
/// that is missing or damaged; what needs no knowledge of the form, `Bundle3D` checks.
class BundleFormat {
public:
    /// These answer null for a file that is not of the form.
    static std::unique_ptr<BundleFormat> openBinary(Data bytes);
    static std::unique_ptr<BundleFormat> openJson(std::string_view text);

    virtual ~BundleFormat() = default;

    virtual bool readMeshes(MeshDatas& meshes) = 0;
    /// File names are as the bundle has them.
    virtual bool readMaterials(MaterialDatas& materials) = 0;
    /// A bundle without nodes is not damaged.
    virtual bool readNodes(NodeDatas& nodes) = 0;
    virtual bool hasSkin() const = 0;
    virtual bool readSkin(SkinData& skin) = 0;
    /// The empty id takes the first animation.
    virtual bool readAnimation(const std::string& id, Animation3DData& animation) = 0;

    /// The oldest versions have a skin in place of nodes.
    bool listsNodes() const { return !versionIs({"0.1", "0.2", "1.2"}); }

protected:
    bool versionIs(std::initializer_list<std::string_view> versions) const;

    /// A component type or a wrap mode; 0 for an unknown name.
    static GLenum glEnumNamed(std::string_view name);
    /// -1 for an unknown name.
    static int semanticNamed(std::string_view name);
    static TextureUsage usageNamed(std::string_view name);
    /// A texture as the oldest versions give it.
    static MaterialTextureData diffuseTexture(std::string path) { return {"", std::move(path)}; }

    std::string _version;
};

}  // namespace engine
