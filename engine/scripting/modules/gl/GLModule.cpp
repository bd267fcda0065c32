/*
 * Gives scripts three ways to draw: a node whose drawing is a Lua function, a set of ready-made
 * shapes, and the GL functions themselves. registerGL declares all three, the last through a table
 * that the binding functions of this module fill in turn. The shape functions turn Lua tables into
 * arrays of points and make counts non-negative before they call the engine. Where a table comes
 * with a count, the arguments are checked first and the entries last, so that nothing is drawn
 * when any of them is wrong.
 */
#include "engine/scripting/modules/gl/GLModule.h"

#include "engine/actions/PointArray.h"
#include "engine/renderer/DrawPrimitives.h"
#include "engine/renderer/programs/GLProgram.h"
#include "engine/scripting/modules/foundation/ObjectHandlers.h"
#include "engine/scripting/modules/gl/Bindings.h"
#include "engine/scripting/modules/gl/GLNode.h"

namespace engine::lua {
namespace {

namespace Draw = DrawPrimitives;
using Points = std::vector<Vec2>;

/// A negative number of segments or points draws nothing.
unsigned atLeastZero(int count) {
    // Converted as it is, a count of -5 would become 4,294,967,291 where unsigned has 32 bits.
    return std::max(count, 0);
}

/// The table and the count of a call that begins (points, count), checked as every other argument is.
struct CountedPoints {
    Table table;
    unsigned count;
};

// The table is checked before the count is read, so the error names the first wrong argument.
CountedPoints countedPoints(const Arguments& args) {
    if (!args.table(1)) args.failArgument(1, "table");
    return {args.table(1), atLeastZero(args.get<int>(2))};
}

/// The first `count` entries as points, once every argument has passed. The count is the caller's, not the table's
/// length, and an entry that is no table is reported as the value it is.
Points pointsOf(const Arguments& args, int argumentCount, const CountedPoints& counted) {
    // `argumentCount` is how many the entry accepts: drawPoly passes 3, so a fourth argument is
    // reported here, before any entry is read.
    if (args.count() > argumentCount) args.failArgument(argumentCount + 1, "[no object]");
    Points points;
    // The count is only a claim. A billion with a table of three reserves room for three, and the
    // loop then fails at the fourth entry, which is nil.
    points.reserve(std::min<std::size_t>(counted.count, counted.table.length()));
    for (unsigned i = 1; i <= counted.count; ++i) {
        // The entry goes on the stack so that failPushed can report the value found there. It is
        // popped again before the typed read, which keeps the stack level through a long loop.
        counted.table.pushField(static_cast<int>(i));
        if (!lua_istable(args.state(), -1)) args.failPushed("table");
        lua_pop(args.state(), 1);
        points.push_back(counted.table.get<Vec2>(static_cast<int>(i)));
    }
    return points;
}

void drawPoints(Arguments& args) {
    const Points points = pointsOf(args, 2, countedPoints(args));
    Draw::drawPoints(points.data(), points.size());
}

// The flag is read between the two steps, so a bad third argument is reported before a bad point.
// drawSolidPoly does the same with its color.
void drawPoly(Arguments& args) {
    const CountedPoints counted = countedPoints(args);
    const bool closed = args.get<bool>(3);
    const Points points = pointsOf(args, 3, counted);
    Draw::drawPoly(points.data(), points.size(), closed);
}

void drawSolidPoly(Arguments& args) {
    const CountedPoints counted = countedPoints(args);
    const auto color = args.get<Color4F>(3);
    const Points points = pointsOf(args, 3, counted);
    Draw::drawSolidPoly(points.data(), points.size(), color);
}

/// Empty when an entry is no point.
RefPtr<PointArray> splinePoints(const AnyTable& points) {
    // Here the table's own length decides the number of points, as these calls take no count.
    return makeRef<PointArray>(points.table->first<Vec2>(points.table->length()).value_or(Points()));
}

// The two circle functions may be called without their scales, which are then 1 and 1.
void bindPrimitives(lua_State* L) {
    Module(L, "cc.DrawPrimitives", "tolua_engine")
        .style({typeErrors()})
        .function("drawColor4B", &Draw::setDrawColor4B)
        .function("drawColor4F", &Draw::setDrawColor4F)
        .function("setPointSize", &Draw::setPointSize)
        .function("drawPoint", &Draw::drawPoint)
        .function("drawLine", &Draw::drawLine)
        .function("drawRect", &Draw::drawRect)
        .function("drawSolidRect", &Draw::drawSolidRect)
        .function("drawPoints", &drawPoints)
        .function("drawPoly", &drawPoly, reportedAs("ccDrawPoly"))
        .function("drawSolidPoly", &drawSolidPoly)
        .function(
            "drawCircle",
            [](Vec2 center, float radius, float angle, int segments, bool spoke, float scaleX, float scaleY) {
                // Segment counts arrive signed from the script and unsigned would wrap, so each
                // curve below passes through atLeastZero too.
                Draw::drawCircle(center, radius, angle, atLeastZero(segments), spoke, scaleX, scaleY);
            },
            defaults(1, 1))
        .function(
            "drawSolidCircle",
            [](Vec2 center, float radius, float angle, int segments, float scaleX, float scaleY) {
                Draw::drawSolidCircle(center, radius, angle, atLeastZero(segments), scaleX, scaleY);
            },
            defaults(1, 1))
        .function("drawQuadBezier",
                  [](Vec2 from, Vec2 control, Vec2 to, int segments) {
                      Draw::drawQuadBezier(from, control, to, atLeastZero(segments));
                  })
        .function("drawCubicBezier",
                  [](Vec2 from, Vec2 control1, Vec2 control2, Vec2 to, int segments) {
                      Draw::drawCubicBezier(from, control1, control2, to, atLeastZero(segments));
                  })
        .function(
            "drawCatmullRom",
            [](AnyTable points, int segments) { Draw::drawCatmullRom(splinePoints(points), atLeastZero(segments)); })
        .function("drawCardinalSpline", [](AnyTable points, float tension, int segments) {
            Draw::drawCardinalSpline(splinePoints(points), tension, atLeastZero(segments));
        });
}

}  // namespace

// Naming Node as the base lets scripts use a GLNode wherever a Node is wanted.
void registerGL(lua_State* L) {
    Class<GLNode, Node>(Module(L, "cc", "tolua_engine"), "GLNode")
        .style({typeErrors()})
        .function("create", &GLNode::create)
        .method("setShaderProgram", &GLNode::setGLProgram, nullable(1))
        .method(
            "registerScriptDrawHandler",
            [](GLNode& node, RequiredHandler handler) { setObjectHandler(node, HandlerType::GL_NODE_DRAW, handler); })
        .method("unregisterScriptDrawHandler", &unregisterHandler<HandlerType::GL_NODE_DRAW>);
    bindPrimitives(L);

    // A local is enough: the functions it registers capture only the GL function's pointer, not
    // this object.
    GLTable gl(L);
    bindPlainCalls(gl);
    bindQueries(gl);
    bindArrayCalls(gl);
}

}  // namespace engine::lua
