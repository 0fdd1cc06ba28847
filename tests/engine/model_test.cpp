// Models: the shipped glTF files read, and bad files refused with a message
// naming the file.
#include "engine/render/model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/mesh_renderer.h"
#include "engine/types/data_error.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

// An absolute path from the build, so the tests find the shipped files whatever directory they are
// run from.
const std::string assets = std::string(FIRETEAM_SOURCE_DIR) + "/assets";

// Checks a real shipped file by its size and proportions and not by exact counts, so small changes
// to the model don't break the test.
TEST(Model, ShippedRifleReadsInTheGamesSpace) {
    const Model& rifle = load_model(assets, "rifle");
    EXPECT_EQ(rifle.name, "rifle");
    EXPECT_GE(rifle.parts.size(), 4u);  // metal, furniture, gloves, sleeves
    EXPECT_GT(rifle.triangles, 500u);
    // The muzzle 0.38 ahead; the right sleeve toward +x, the left one toward -x
    // (glTF's mirrored space turned back).
    EXPECT_NEAR(rifle.bounds.max().z, 0.38f, 0.01f);
    // The two limits differ on purpose: the model reaches past -0.3 on one side but need only pass
    // 0.12 on the other. If the x axis weren't turned back, the sides would be swapped and the
    // lower bound would fail.
    EXPECT_GT(rifle.bounds.max().x, 0.12f);
    EXPECT_LT(rifle.bounds.min().x, -0.3f);
    // Loaded once: the same model again.
    EXPECT_EQ(&load_model(assets, "rifle"), &rifle);
}

// Counts the marked parts, so both a lost mark and one put on too many parts show up.
TEST(Model, TintPartsAreMarked) {
    const Model& head = load_model(assets, "soldier_head");
    int tinted = 0;
    for (const ModelPart& p : head.parts) tinted += p.tinted ? 1 : 0;
    EXPECT_EQ(tinted, 1);
}

// A one-triangle glTF; `patch` replaces its text before parsing.
std::string triangle(const std::string& from = "", const std::string& to = "") {
    // Positions (0,0,0) (1,0,0) (0,1,0), normals +z, indices 0 1 2.
    std::string text = R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
 "nodes": [{"mesh": 0, "translation": [0, 0, 2]}],
 "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2}]}],
 "accessors": [
  {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
  {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"},
  {"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"}],
 "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                 {"buffer": 0, "byteOffset": 36, "byteLength": 36},
                 {"buffer": 0, "byteOffset": 72, "byteLength": 6}],
 "buffers": [{"byteLength": 78, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAABAAIA"}]})";
    // Without arguments the text stays a well-formed file; an empty search text would otherwise
    // match at position 0.
    if (!from.empty()) {
        // The first match alone is replaced, so a pattern has to be long enough to name the right
        // place. `"count": 3` by itself would hit the positions, which is why the tests add the
        // element type.
        size_t at = text.find(from);
        // A pattern that no longer matches would leave the file good and the bad case untested, so
        // that counts as a failure of its own.
        EXPECT_NE(at, std::string::npos) << from;
        // EXPECT_NE doesn't stop the function, and replace() at npos would throw.
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
}

// Parses the text directly, without a file on disk, and follows single vertices through the
// mirroring and the node's move.
TEST(Model, ReadsATriangleWithItsNodeTransform) {
    // The second argument is the name that error messages carry; no file called that is opened.
    Model m = parse_model(triangle(), "tri.gltf");
    ASSERT_EQ(m.parts.size(), 1u);
    ASSERT_EQ(m.parts[0].indices.size(), 3u);
    EXPECT_EQ(m.triangles, 1u);
    // Vertex 1 is (1, 0, 0) in the file. Mirroring makes x = -1, and the node's translation (0, 0,
    // 2) then brings it to (-1, 0, 2).
    EXPECT_FLOAT_EQ(m.parts[0].vertices[1].position.x, -1.0f);  // mirrored across x
    EXPECT_FLOAT_EQ(m.parts[0].vertices[1].position.z, 2.0f);   // moved by its node
    // The normal points along +z, so the mirroring in x leaves it alone, and a translation must
    // not be added to a direction.
    EXPECT_FLOAT_EQ(m.parts[0].vertices[0].normal.z, 1.0f);
}

// Each case damages one thing in an otherwise good file and expects a DataError with its own
// message.
TEST(Model, BadFilesAreRefusedWithAMessage) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // The buffer holds 36 + 36 + 6 = 78 bytes. A view of 6 bytes starting at 76 would end at 82,
    // and four 2-byte indices need 8 bytes of a 6-byte view. In glTF a primitive without "mode" is
    // made of triangles, and mode 1 means lines.
    const Case cases[] = {
        {"not JSON", "{", "not a readable glTF file"},
        {"another file's buffer",
         triangle("data:application/octet-stream;base64,", "../../secret.bin#"),
         "not a readable glTF file"},
        {"an index past the vertices", triangle("AAABAAIA\"", "AAABAAMA\""),
         "an index is past the vertices"},
        {"no normals", triangle(R"(, "NORMAL": 1)", ""), "lacks POSITION or NORMAL"},
        {"a view past its buffer", triangle(R"("byteOffset": 72, "byteLength": 6)",
                                            R"("byteOffset": 76, "byteLength": 6)"),
         "runs past its buffer"},
        {"too many elements", triangle(R"("count": 3, "type": "SCALAR")",
                                       R"("count": 4, "type": "SCALAR")"),
         "runs past its buffer"},
        {"lines", triangle(R"("indices": 2})", R"("indices": 2, "mode": 1})"),
         "not triangles"},
        {"no meshes", R"({"asset": {"version": "2.0"}})", "no triangles"},
    };
    for (const Case& c : cases) {
        try {
            // The result is dropped, because this call must throw. Reaching the next line is the
            // failure.
            parse_model(c.text, "bad.gltf");
            ADD_FAILURE() << c.what << ": read without an error";
        } catch (const DataError& e) {
            std::string what = e.what();
            // rfind with position 0 can match at the start alone, so this asks that the message
            // begin with the file's name.
            EXPECT_EQ(what.rfind("bad.gltf: ", 0), 0u) << c.what << ": " << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << c.what << ": " << what;
        }
    }
}

// All the bad names must end in the same DataError: a path that leaves the models folder, an
// absolute path, a file that isn't there, a folder, and a file over the size limit.
TEST(Model, NamesAndFilesAreChecked) {
    testing::TempDir dir("fireteam-models");
    std::filesystem::create_directories(dir / "models/big.gltf");  // a folder, not a file
    {
        // One byte over the limit. The stream is a temporary, so it is closed at the end of the
        // statement and the file is complete before it is loaded.
        std::ofstream(dir / "models/huge.gltf") << std::string(model_file_limit + 1, ' ');
    }
    for (const char* name : {"../scenes/GamePlay", "/etc/passwd", "missing", "big", "huge"})
        EXPECT_THROW(load_model(dir.str(), name), DataError) << name;
}

// These tests need a world with objects in it, which the plain Model tests above do without.
class ModelRendererTest : public testing::WorldTest {};

// One renderer names a model and the other a shape, and only the first may report a drawn model.
TEST_F(ModelRendererTest, AMeshRendererDrawsTheModelItNames) {
    load_text(R"({"objects": [
      {"name": "Gun", "position": [1, 0, 0], "components": [
        {"type": "MeshRenderer", "fields": {"model": "rifle", "view_model": true}}]},
      {"name": "Box", "components": [{"type": "MeshRenderer", "fields": {"shape": "Box"}}]}]})");
    auto& gun = component<MeshRenderer>("Gun");
    ASSERT_NE(gun.drawn_model(), nullptr);
    EXPECT_EQ(gun.drawn_model()->name, "rifle");
    EXPECT_TRUE(gun.view_model);
    // Gun is moved along x alone, so its world bounds reach the same z as the model's own.
    EXPECT_NEAR(gun.world_bounds().max().z, 0.38f, 0.01f);
    EXPECT_EQ(component<MeshRenderer>("Box").drawn_model(), nullptr);
}

TEST_F(ModelRendererTest, ABadModelNameFailsTheLoad) {
    // The wrong name comes out of load_text() itself, so a scene with a missing model is refused
    // as a whole and doesn't fail later when drawn.
    EXPECT_THROW(load_text(R"({"objects": [{"name": "Gun", "components": [
        {"type": "MeshRenderer", "fields": {"model": "no_such_model"}}]}]})"),
                 DataError);
}

}  // namespace
}  // namespace engine
