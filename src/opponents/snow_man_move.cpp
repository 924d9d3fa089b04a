#include "opponents/snow_man_move.hpp"

#include "platform/runtime/runtime.hpp"

void SnowManMove::Update() {
    berm::Transform& t = transform();
    const float y = t.position().y;
    const berm::Vec3 step(0, MoveSpeed * runtime().time().deltaTime(), 0);
    berm::Log& log = runtime().log();
    // Landing exactly on a limit counts as reaching it; otherwise no rule
    // would match there and the object would stop for good.
    if (y < Lowerlimit || (y == Lowerlimit && !moveUpward)) {
        log.info("1");
        moveUpward = true;
        t.translate(step, berm::Space::World);
    } else if (y > Uperlimit || (y == Uperlimit && moveUpward)) {
        log.info("2");
        moveUpward = false;
        movedownward = true;
        t.translate(-step, berm::Space::World);
    } else if (y < Uperlimit && moveUpward) {
        log.info("3");
        t.translate(step, berm::Space::World);
    } else if (y > Lowerlimit && movedownward) {
        log.info("4");
        t.translate(-step, berm::Space::World);
    }
}
