// The objective's progress label reads the text of the level in play; a level
// without one leaves the scene's text.
#include "engine/ui/label.h"
#include "game_fixture.h"

namespace game::testing {
namespace {

class ObjectiveLabelTest : public GameTest {};

TEST_F(ObjectiveLabelTest, TheLabelReadsTheLevelsObjective) {
    struct Case {
        int level;
        const char* box;
        const char* text;
    };
    const Case cases[] = {
        {1, "Canvas/UIconvas/uploading", "Planting the charge…"},
        {4, "Canvas/UIconvas/uploading", "Uploading…"},
        {5, "Canvas/UIconvas/c4pass", "Defusing…"},
        {7, "Canvas/UIconvas/uploading", "Uploading..."},  // no objective text: the scene's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        store("Selected_Level", c.level);
        load_scene("GamePlay");
        step(2);
        object(c.box).set_active(true);
        EXPECT_EQ(component<engine::Label>(std::string(c.box) + "/Text").text, c.text);
    }
}

}  // namespace
}  // namespace game::testing
