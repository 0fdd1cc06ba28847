/*
 * Finds the one component of a scene object whose colour is to be changed, then reads and writes
 * that colour. `find` stores a kind and a reference to the component; `get` and `set` both go
 * through `color`, which works out the field's address anew on each access and so notices a
 * component that is gone.
 */
#include "tweens/color_target.h"

#include "engine/render/canvas_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/raw_image.h"

namespace Flen {

ColorTarget ColorTarget::find(engine::SceneObject& object) {
    ColorTarget t;
    auto take = [&](engine::Component* c, Kind kind) {
        // The first component found wins, so the order of the calls below is the precedence.
        if (!c || t.kind_ != Kind::none) return;
        t.kind_ = kind;
        t.component_ = c;
    };
    take(object.get_component<engine::Image>(), Kind::image);
    take(object.get_component<engine::RawImage>(), Kind::raw_image);
    take(object.get_component<engine::Label>(), Kind::label);
    take(object.get_component<engine::SpriteRenderer>(), Kind::sprite_renderer);
    take(object.get_component<engine::CanvasRenderer>(), Kind::canvas_renderer);
    if (t.kind_ == Kind::none) {
        if (auto* r = object.get_component<engine::Renderer>()) {
            r->material();  // the renderer's own instance, from now on what is drawn
            take(r, Kind::renderer);
        }
    }
    return t;
}

engine::Color* ColorTarget::color() const {
    engine::Component* c = component_.get();
    if (!c) return nullptr;
    // kind_ records the type the component was found as, which is what makes each static_cast
    // valid.
    switch (kind_) {
        case Kind::image:
            return &static_cast<engine::Image*>(c)->color;
        case Kind::raw_image:
            return &static_cast<engine::RawImage*>(c)->color;
        case Kind::label:
            return &static_cast<engine::Label*>(c)->color;
        case Kind::sprite_renderer:
            return &static_cast<engine::SpriteRenderer*>(c)->color;
        case Kind::canvas_renderer:
            return &static_cast<engine::CanvasRenderer*>(c)->color;
        case Kind::renderer:
            return &static_cast<engine::Renderer*>(c)->material().color;
        case Kind::none:
            break;
    }
    return nullptr;
}

// On false, `out` keeps the value it had.
bool ColorTarget::get(engine::Color& out) const {
    engine::Color* c = color();
    if (!c) return false;
    out = *c;
    return true;
}

void ColorTarget::set(engine::Color value) const {
    if (engine::Color* c = color()) *c = value;
}

}  // namespace Flen
