// The one ShownWorld of the process (app/window_frontend.h): the executable and
// the window module meet there.
#include "app/window_frontend.h"

namespace app {

ShownWorld& shown_world() {
    static ShownWorld shown;
    return shown;
}

}  // namespace app
