/*
 * Turns a Wavefront OBJ model and its material libraries into the engine's plain model records.
 * tinyobj parses the text and calls back for the libraries; then the corners of all shapes are
 * merged into one shared vertex list, with one index list per shape. Each shape also gets a
 * material and a node, and the shape's position in the list, written as text, is the id that ties
 * the three together. The outputs are emptied first and filled only once the mesh has been
 * accepted, so a refused model leaves them empty.
 */
#include <tiny_obj_loader.h>

#include <algorithm>
#include <array>
#include <optional>
#include <sstream>

#include "engine/3d/formats/Bundle3D.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Refusal.h"
#include "engine/renderer/programs/GLProgram.h"

namespace engine {
namespace {

// A 16-bit index counts from 0 to 65535, which makes 65536 distinct vertices.
constexpr std::size_t kMaxVertices = 65536;

/// Finds material files as the engine finds any file. One that is missing only leaves its shapes without a texture.
class MaterialFiles : public tinyobj::MaterialReader {
public:
    // An empty folder stays empty, since a slash alone would make the path start at the root. The
    // model's path is kept by reference and must outlive this reader.
    MaterialFiles(const std::string& model, const std::string& folder)
        : _model(model), _folder(folder.empty() || folder.ends_with('/') ? folder : folder + "/") {}

    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* indices, std::string* warnings, std::string* errors) override {
        const std::string path = _folder + name;
        std::istringstream text(FileUtils::getInstance()->getStringFromFile(path));
        if (text.view().empty()) {
            logRefusal("Model", _model,
                       "its material library \"" + printable(name) + "\" (mtllib) is not found or empty",
                       FileUtils::getInstance()->pathsTried(path));
            return false;
        }
        tinyobj::LoadMtl(indices, materials, &text, warnings, errors);
        return true;
    }

private:
    const std::string& _model;
    std::string _folder;
};

/// The format indexes positions, normals and texture coordinates separately; each combination becomes one vertex.
class VertexMerger {
public:
    VertexMerger(const tinyobj::attrib_t& source, MeshData& mesh) : _source(source), _mesh(mesh) {
        // The order of these calls is the layout of a vertex, and appendVertex must write its
        // values in the same order. A list that is empty in the source is left out of both.
        declare(source.vertices, 3, GLProgram::VERTEX_ATTRIB_POSITION);
        declare(source.normals, 3, GLProgram::VERTEX_ATTRIB_NORMAL);
        declare(source.texcoords, 2, GLProgram::VERTEX_ATTRIB_TEX_COORD);
    }

    /// Nothing when the corner names what the file lacks, or 16 bits can count no further.
    std::optional<std::uint16_t> indexOf(const tinyobj::index_t& corner) {
        // The size is read before the insertion, so a new combination gets the next free number
        // and a known one keeps its own: corners 1/1/1, 2/1/1, 1/1/1 give 0, 1, 0.
        const auto [entry, isNew] = _indices.try_emplace(
            std::array{corner.vertex_index, corner.normal_index, corner.texcoord_index}, _indices.size());
        // The limit is tested before the cast below, which would wrap 65536 round to 0. After a
        // failure the map holds an entry without a whole vertex, so the merger must not be used
        // again.
        if (isNew && (entry->second >= kMaxVertices || !appendVertex(corner))) return std::nullopt;
        return static_cast<std::uint16_t>(entry->second);
    }

private:
    void declare(const std::vector<float>& values, int size, int semantic) {
        if (!values.empty()) _mesh.attribs.push_back({size, GL_FLOAT, semantic});
    }

    bool appendVertex(const tinyobj::index_t& corner) {
        return corner.vertex_index >= 0 && append(_source.vertices, corner.vertex_index, 3) &&
               append(_source.normals, corner.normal_index, 3) && append(_source.texcoords, corner.texcoord_index, 2);
    }

    /// A negative index is a value that the face leaves out.
    bool append(const std::vector<float>& values, int index, std::size_t size) {
        if (values.empty()) return true;
        // Counts whole entries: 9 floats of size 3 hold 3, so index 2 passes and 3 is refused.
        if (index >= 0 && static_cast<std::size_t>(index) >= values.size() / size) return false;
        for (std::size_t i = 0; i < size; ++i) {
            // Zeros stand in for a value that is left out, so that each vertex keeps the same
            // stride.
            _mesh.vertices.push_back(index < 0 ? 0 : values[index * size + i]);
        }
        return true;
    }

    const tinyobj::attrib_t& _source;
    MeshData& _mesh;
    std::map<std::array<int, 3>, std::size_t> _indices;
};

bool mergeShapes(const tinyobj::attrib_t& source, const std::vector<tinyobj::shape_t>& shapes, MeshData& mesh) {
    VertexMerger merger(source, mesh);
    for (const tinyobj::shape_t& shape : shapes) {
        mesh.subMeshIds.push_back(std::to_string(mesh.subMeshIds.size()));
        IndexList& indices = mesh.subMeshIndices.emplace_back();
        for (const tinyobj::index_t& corner : shape.mesh.indices) {
            const std::optional<std::uint16_t> index = merger.indexOf(corner);
            if (!index) return false;
            indices.push_back(*index);
        }
    }
    // An empty list is accepted by append, so corners of a source without positions would pass up
    // to here.
    return !source.vertices.empty();
}

/// That of the shape's first face.
std::string diffuseTextureOf(const tinyobj::shape_t& shape, const std::vector<tinyobj::material_t>& library) {
    const int material = shape.mesh.material_ids.empty() ? -1 : shape.mesh.material_ids[0];
    // A shape without faces, or a first face without a material, gives -1 and so an empty name,
    // which materialOf takes as no texture.
    return material >= 0 && material < std::ssize(library) ? library[material].diffuse_texname : "";
}

/// The texture's path beside the model, or nothing when it is not found there. Tools on Windows write paths with
/// backslashes, as in `map_Kd .\wood.jpg`; such a path that is not found as written is tried with slashes.
std::optional<std::string> findTexture(const std::string& model, const std::string& folder, const std::string& name) {
    const FileUtils& files = *FileUtils::getInstance();
    std::vector<std::string> tried{folder + name};
    if (name.find('\\') != std::string::npos) {
        std::string forward = name;
        std::ranges::replace(forward, '\\', '/');
        tried.push_back(folder + forward);
    }
    for (const std::string& path : tried) {
        if (files.isFileExist(path)) return path;
    }
    logRefusal("Model", model, "its texture \"" + printable(name) + "\" (map_Kd) is not found", tried);
    return std::nullopt;
}

/// Without a texture, when the shape's material names none or it is not found.
MaterialData materialOf(const std::string& id, const std::string& texture, const std::string& model,
                        const std::string& folder) {
    if (texture.empty()) return {id, {}};
    const std::optional<std::string> path = findTexture(model, folder, texture);
    if (!path) return {id, {}};
    return {id, {MaterialTextureData{"", *path}}};
}

}  // namespace

bool Bundle3D::loadObj(MeshDatas& meshes, MaterialDatas& materials, NodeDatas& nodes, const std::string& fullPath,
                       const char* materialFolder) {
    meshes = {};
    materials = {};
    nodes = {};

    const std::string folder = folderOf(fullPath);
    std::istringstream text(FileUtils::getInstance()->getStringFromFile(fullPath));
    if (text.view().empty()) {
        logRefusal("Model", fullPath, "it is not found or empty");
        return false;
    }
    // Material libraries may come from another folder, but the textures they name are looked for
    // beside the model.
    MaterialFiles materialFiles(fullPath, materialFolder ? materialFolder : folder);
    tinyobj::attrib_t source;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> library;
    std::string warnings;
    std::string errors;
    const bool parsed = tinyobj::LoadObj(&source, &shapes, &library, &warnings, &errors, &text, &materialFiles);

    MeshData mesh;
    if (!parsed || !errors.empty()) {
        logRefusal("Model", fullPath, errors.empty() ? "it cannot be read as OBJ" : "OBJ: " + printable(errors));
        return false;
    }
    if (!mergeShapes(source, shapes, mesh) || !finishMesh(mesh)) {
        logRefusal("Model", fullPath,
                   "it gives no mesh: it needs faces (f) over its vertices (v), at most 65536 of them");
        return false;
    }
    // One id per shape was added in order by mergeShapes, so i fits both lists. The ids are read
    // out of the mesh, so this has to come before the mesh is moved away.
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const std::string& id = mesh.subMeshIds[i];
        materials.materials.push_back(materialOf(id, diffuseTextureOf(shapes[i], library), fullPath, folder));
        nodes.nodes.push_back({shapes[i].name, Mat4(), {ModelData{id, id, {}, {}}}, {}});
    }
    meshes.push_back(std::move(mesh));
    return true;
}

}  // namespace engine
