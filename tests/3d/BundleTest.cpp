#include "engine/3d/animation/Animate3D.h"
#include "engine/3d/formats/Bundle3D.h"
#include "tests/3d/ModelTest.h"
#include "tests/support/LogCapture.h"

namespace engine::test {
namespace {

struct Records {
    MeshDatas meshes;
    MaterialDatas materials;
    NodeDatas nodes;
    Animation3DData animation;
};

struct BundleTest : ModelTest {
    std::optional<Records> read(const std::string& name, const std::string& bytes, const std::string& clip = "") {
        Bundle3D bundle;
        Records r;
        const bool ok = bundle.load(writeFile(name, bytes)) && bundle.loadMeshDatas(r.meshes) &&
                        bundle.loadMaterials(r.materials) && bundle.loadNodes(r.nodes) &&
                        bundle.loadAnimationData(clip, r.animation);
        return ok ? std::optional(r) : std::nullopt;
    }
};

TEST_F(BundleTest, BothFormsOfEachVersionGiveTheSameRecords) {
    for (int minor = 1; minor <= 5; ++minor) {
        SCOPED_TRACE(minor);
        const std::string clip = minor <= 2 ? "slide" : "lift";
        auto binary = read("sub/a.C3B", binaryModel(minor), clip);
        const auto json = read("sub/a.c3t", jsonModel(minor), clip);
        ASSERT_TRUE(binary && json);
        binary->materials.materials.at(0).textures.at(0).id = "";  // Only the binary form has one.
        EXPECT_TRUE(binary->meshes == json->meshes);
        EXPECT_TRUE(binary->materials == json->materials);
        EXPECT_TRUE(binary->nodes == json->nodes);
        EXPECT_TRUE(binary->animation == json->animation);

        EXPECT_TRUE(json->meshes.at(0).subMeshBoxes.at(0) == AABB({-20, -20, 0}, {20, 20, 0}));
        EXPECT_EQ(json->materials.materials[0].textures[0].fileName, bundlePath() / "sub/skin.png");
        EXPECT_EQ(json->nodes.skeleton.at(0).children.at(0).transform.m[12], 10);
        EXPECT_EQ(json->animation.totalTime, minor <= 2 ? 1 : 2);
        EXPECT_EQ(json->animation.bones.at("hand").translations.size(), 2u);
        EXPECT_EQ(json->animation.bones.at("hand").scales.size(), minor >= 4 ? 1u : 2u);
        EXPECT_FALSE(read("a.c3b", binaryModel(minor), "unknown") || read("a.c3t", jsonModel(minor), "unknown"));
    }
}

TEST_F(BundleTest, OfEqualAnimationIdsBinaryTakesTheFirstAndJsonTheLast) {
    const std::string twice = replaced(binaryModel(4), std::string("\5\0\0\0slide", 9), std::string("\4\0\0\0lift", 8));
    Bundle3D bundle;
    Animation3DData animation;
    ASSERT_TRUE(bundle.load(writeFile("a.c3b", twice)) && bundle.loadAnimationData("lift", animation));
    EXPECT_EQ(animation.totalTime, 1);
    EXPECT_EQ(read("a.c3t", replaced(jsonModel(4), "slide", "lift"), "lift").value().animation.totalTime, 2);
    EXPECT_FALSE(bundle.load("") || bundle.load("") || bundle.loadAnimationData("", animation));
}

TEST_F(BundleTest, ACutOrChangedBinaryModelLoadsOrGivesNull) {
    for (const int minor : {2, 5}) {
        const std::string whole = binaryModel(minor);
        for (std::size_t at = 0; at < whole.size(); ++at) {
            const std::string name = std::to_string(minor) + "-" + std::to_string(at) + ".c3b";
            // A model whose last value is cut short still shows; an older one also does without its skin.
            Sprite3D* cut = Sprite3D::create(writeFile("cut" + name, whole.substr(0, at)));
            if (minor == 5) {
                EXPECT_EQ(cut != nullptr, at + 4 > whole.size()) << name;
            }
            for (const int change : {0x01, 0xFF}) {
                std::string bytes = whole;
                bytes[at] = static_cast<char>(bytes[at] ^ change);
                const std::string path = writeFile(std::to_string(change) + "-" + name, bytes);
                Sprite3D* sprite = Sprite3D::create(path);
                if (!sprite) continue;
                scene().addChild(sprite);
                if (Animate3D* action = Animate3D::create(Animation3D::create(path))) {
                    action->startWithTarget(sprite);
                    action->update(0.5f);
                }
            }
            if (at % 64 != 0) continue;
            drawFrame();
            scene().removeAllChildren();
        }
    }
}

TEST_F(BundleTest, AModelCutInsideItsLastValueKeepsWhatArrived) {
    const std::string whole = binaryModel(5);
    const auto complete = read("whole.c3b", whole, "lift");
    const auto cut = read("cut.c3b", whole.substr(0, whole.size() - 3), "lift");
    ASSERT_TRUE(complete && cut);
    EXPECT_TRUE(cut->nodes == complete->nodes && cut->meshes == complete->meshes);

    // The skin of an older model is its last section: lost, it leaves the model one node that no bone moves.
    const auto unskinned = read("unskinned.c3b", binaryModel(2).substr(0, binaryModel(2).size() - 40), "slide");
    ASSERT_TRUE(unskinned);
    EXPECT_TRUE(unskinned->nodes.skeleton.empty());
    ASSERT_EQ(unskinned->nodes.nodes.size(), 1u);
    EXPECT_TRUE(unskinned->nodes.nodes[0].parts.at(0).boneNames.empty());
}

TEST_F(BundleTest, UnsoundJsonModelsGiveNull) {
    const struct {
        int minor;
        const char* from;
        const char* to;
    } cases[] = {
        {5, "[0,1,2,0,2,3]", "[0,1,4]"},
        {5, R"("size":3)", R"("size":-3)"},
        {5, R"("size":3)", R"("size":"3")"},
        {5, R"("attributes":[)", R"("attributes":[],"x":[)"},
        {5, R"("transform":[1,)", R"("transform":[)"},
        {5, R"("node":"hand")", R"("node":"foot")"},
        {5, "materials", "x"},
        {5, "version", "x"},
        {2, R"("vertexsize":64)", R"("vertexsize":2000000000)"},
        {2, R"("indexnum":6)", R"("indexnum":5)"},
    };
    int number = 0;
    for (const auto& [minor, from, to] : cases) {
        const std::string path = writeFile(std::to_string(++number) + ".c3t", replaced(jsonModel(minor), from, to));
        EXPECT_EQ(Sprite3D::create(path), nullptr) << to;
    }
    // An unsound skin of an older model leaves it one node that no bone moves.
    for (const auto& [from, to] : {std::pair{R"("id":"arm")", R"("id":"root")"},
                                   {R"("id":"arm")", R"("id":"hand")"},
                                   {"tansform", "transform"}}) {
        const auto records = read(std::to_string(++number) + ".c3t", replaced(jsonModel(2), from, to), "slide");
        ASSERT_TRUE(records) << to;
        EXPECT_TRUE(records->nodes.skeleton.empty()) << to;
    }
}

TEST_F(BundleTest, AMissingTextureOrARefusedModelIsNamedOnceWithWhereItWasLookedFor) {
    LogCapture log;
    const std::string model = writeFile("sub/a.c3t", jsonModel(5));
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_NE(Sprite3D::create(model), nullptr);
    }
    EXPECT_EQ(Sprite3D::create("a.fbx"), nullptr);
    EXPECT_EQ(Sprite3D::create("gone.c3b"), nullptr);
    EXPECT_EQ(log.take(), (std::vector<std::string>{
                              "Model: refused \"" + model + "\": its texture \"skin.png\" is not found; looked at " +
                                  (bundlePath() / "sub/skin.png").string(),
                              "Model: refused \"a.fbx\": its kind is not read (only .c3b, .c3t and .obj files are)",
                              "Model: refused \"gone.c3b\": it is not found, or its meshes, materials or nodes are "
                              "damaged; looked at " +
                                  (bundlePath() / "gone.c3b").string(),
                          }));
}

TEST_F(BundleTest, NodesNestedWithoutEndAreRefused) {
    // The file ends with the child count of the last bone.
    std::string bytes = binaryModel(5);
    const std::string childless = std::string(4 + 1 + 64 + 4 + 4, '\0');
    for (int depth = 0; depth < 50000; ++depth) {
        bytes[bytes.size() - 4] = 1;
        bytes += childless;
    }
    EXPECT_FALSE(read("deep.c3b", bytes));
}

TEST_F(BundleTest, ObjShapesShareOneVertexListAndBecomeChildSprites) {
    writeFile("sub/paint.png", plainImage(2, 2, 0, 255, 0));
    writeFile("sub/two.mtl", "newmtl paint\nmap_Kd paint.png\n");
    const std::string text =
        "mtllib two.mtl\nv 0 0 0\nv 20 0 0\nv 20 20 0\nv 0 20 0\nvt 0 0\nvn 0 0 1\nusemtl paint\n"
        "o lower\nf 1/1/1 2/1/1 3/1/1\no upper\nf 1/1/1 3/1/1 4/1\n";
    Records r;
    ASSERT_TRUE(Bundle3D::loadObj(r.meshes, r.materials, r.nodes, writeFile("sub/two.obj", text)));
    EXPECT_EQ(r.meshes.at(0).vertices.size(), 4u * 8);
    EXPECT_EQ(r.meshes[0].subMeshIndices, (std::vector<IndexList>{{0, 1, 2}, {0, 2, 3}}));

    Sprite3D* sprite = show("sub/two.obj");
    EXPECT_EQ(sprite->getMeshCount(), 0u);
    EXPECT_NE(sprite->getChildByName("upper"), nullptr);
    EXPECT_EQ(drawFrame().count(Color4B(0, 255, 0, 255)), 400);
    EXPECT_EQ(Sprite3D::create(writeFile("bad.obj", replaced(text, "4/1\n", "9/1\n"))), nullptr);
    EXPECT_EQ(Sprite3D::create("missing.obj"), nullptr);
}

TEST_F(BundleTest, ObjTexturesAreFoundAsWindowsToolsNameThemAndRefusalsSayWhy) {
    const std::string shape = "v 0 0 0\nv 20 0 0\nv 20 20 0\nvt 0 0\nusemtl paint\nf 1/1 2/1 3/1\n";
    writeFile("sub/maps/paint.png", plainImage(2, 2, 0, 255, 0));
    writeFile("sub/windows.mtl", "newmtl paint\r\nmap_Kd .\\maps\\paint.png\r\n");
    show(writeFile("sub/windows.obj", "mtllib windows.mtl\n" + shape));
    EXPECT_GT(drawFrame().count(Color4B(0, 255, 0, 255)), 100);

    LogCapture log;
    writeFile("sub/gone.mtl", "newmtl paint\nmap_Kd gone.png\n");
    const std::string gone = writeFile("sub/gone.obj", "mtllib gone.mtl\n" + shape);
    const std::string folder = (bundlePath() / "sub/").string();
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_NE(Sprite3D::create(gone), nullptr);
    }
    const std::string noMesh = writeFile("short.obj", "v 0 0 0\nv 1 0 0\nf 1 2 3\n");
    EXPECT_EQ(Sprite3D::create(noMesh), nullptr);
    EXPECT_NE(Sprite3D::create(writeFile("nolibrary.obj", "mtllib none.mtl\n" + shape)), nullptr);
    EXPECT_EQ(log.take(),
              (std::vector<std::string>{
                  "Model: refused \"" + gone + "\": its texture \"gone.png\" (map_Kd) is not found; looked at " +
                      folder + "gone.png",
                  "Model: refused \"" + noMesh +
                      "\": it gives no mesh: it needs faces (f) over its vertices (v), at most 65536 of them",
                  "Model: refused \"" + (bundlePath() / "nolibrary.obj").string() +
                      "\": its material library \"none.mtl\" (mtllib) is not found or empty; looked at " +
                      (bundlePath() / "none.mtl").string(),
              }));
}

}  // namespace
}  // namespace engine::test
