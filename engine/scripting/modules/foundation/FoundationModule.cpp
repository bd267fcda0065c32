/*
 * Binds cc.Ref and the storage services, and lets a script release only references that it has
 * itself retained.
 */
#include "engine/scripting/modules/foundation/FoundationModule.h"

#include "engine/foundation/Log.h"
#include "engine/scripting/binding/Binding.h"
#include "engine/scripting/modules/foundation/StorageBindings.h"

namespace engine::lua {
namespace {

void retain(Ref& object, Arguments& args) {
    args.expectCount(0, kMethodCountText);
    object.retain();
    // Index 0 is the object itself; the grant recorded here is what release later takes back.
    grantReference(args.state(), args.index(0));
}

void release(Ref& object, Arguments& args) {
    args.expectCount(0, kMethodCountText);
    if (reclaimReference(args.state(), args.index(0))) {
        object.release();
    } else {
        log("cc.Ref:release ignored: the script has not retained the object");
    }
}

/// Without the reference that holds self during this very call.
unsigned getReferenceCount(Ref& object) {
    // With 3 references during the call, the script gets 2.
    return object.getReferenceCount() - 1;
}

}  // namespace

void registerFoundation(lua_State* L) {
    const Module cc(L, "cc", "lua_engine");
    Class<Ref>(cc, "Ref")
        .method("retain", &retain)
        .method("release", &release)
        .method("getReferenceCount", &getReferenceCount);
    bindStorage(cc);
}

}  // namespace engine::lua
