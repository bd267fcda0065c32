/*
 * Registers DrawNode, RenderTexture, ProgressTimer and MotionStreak in the module passed in, with
 * bindDrawing as the entry point. Most of the hand-written code serves drawing calls that take a
 * Lua table of points with its length: countedPoints checks the call and copies the points into a
 * vector, and the wrapper reads the remaining arguments before it passes raw pointers on to the
 * node. When an argument cannot be read, the wrapper returns without drawing. Other wrappers build
 * the point array for splines or settle who owns a new image.
 */
#include "engine/actions/PointArray.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/drawing/DrawNode.h"
#include "engine/scene/drawing/MotionStreak.h"
#include "engine/scene/drawing/ProgressTimer.h"
#include "engine/scene/drawing/RenderTexture.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/scripting/modules/scene/Bindings.h"
#include "engine/scripting/modules/scene/BlendBinding.h"

namespace engine::lua {
namespace {

using Text = const std::string&;
using Points = std::vector<Vec2>;
using Point = const Vec2&;
using Color = const Color4F&;

/// The points of a call that begins (points, count), or nothing when the table has too few.
std::optional<Points> countedPoints(const Arguments& args, int argumentCount, const char* countText) {
    // A count that is missing or unreadable becomes 0, and 0 is reported as a wrong number of
    // arguments, even when that number is right. For drawPoints(t, 2, color) with three points in
    // t, the call has its 3 arguments, the count is 2, and the first two points are returned; the
    // third is left out. With a count of 5 the same table is too short and the result is empty.
    const unsigned count = args.find<unsigned>(2).value_or(0);
    if (args.count() != argumentCount || count == 0) args.failCount(argumentCount, countText);
    return args.table(1).first<Vec2>(count);
}

// Takes (points, count, fill, border width, border colour). The two colours must be readable,
// while an unreadable width falls back to 0. The vector stays alive until the function ends, so
// the pointer handed to the node is valid for the whole call.
void drawPolygon(DrawNode& node, Arguments& args) {
    const auto points = countedPoints(args, 5, kPlainCountText);
    Color4F fill, border;
    if (!points || !args.read(3, fill) || !args.read(5, border)) return;
    node.drawPolygon(points->data(), points->size(), fill, args.find<float>(4).value_or(0), border);
}

// Takes (points, count, center, border width, border colour, colours, center colour), where the
// sixth argument is a table with a colour for each point.
void drawConvexPolygon(DrawNode& node, Arguments& args) {
    const auto points = countedPoints(args, 7, kPlainCountText);
    // The node gets a bare pointer to the colours and no length for them, so there must be as many
    // as there are points. Asking for points->size() ensures this: with 4 points, a table of 3
    // colours gives nothing and the call is dropped. The test on points comes first because an
    // empty optional has no size to ask for.
    const auto colors = points ? args.table(6).first<Color4F>(points->size()) : std::nullopt;
    Vec2 center;
    Color4F border, centerColor;
    if (!colors || !args.read(3, center) || !args.read(5, border) || !args.read(7, centerColor)) return;
    node.drawConvexPolygon(points->data(), points->size(), center, border, colors->data(), centerColor,
                           args.find<float>(4).value_or(0));
}

// Takes (points, count, flag, colour). The flag is read with isTrue and cannot make the call fail,
// unlike the colour.
void drawPoly(DrawNode& node, Arguments& args) {
    const auto points = countedPoints(args, 4, kMethodCountText);
    if (Color4F color; points && args.read(4, color))
        node.drawPoly(points->data(), points->size(), args.isTrue(3), color);
}

// The body shared by drawPoints and drawSolidPoly, which both take (points, count, colour). The
// member to call is a template argument, so each instantiation is a separate plain function that
// the binder can register. A member with another parameter list does not fit and needs its own
// wrapper, as drawPoly does.
template <void (DrawNode::*draw)(const Vec2*, unsigned, Color)>
void drawInOneColor(DrawNode& node, Arguments& args) {
    const auto points = countedPoints(args, 3, kMethodCountText);
    if (Color4F color; points && args.read(3, color)) (node.*draw)(points->data(), points->size(), color);
}

// The node wants a PointArray, which scripts do not pass here; they give a plain table that
// arrives as a vector. The array is made for this one call, and the reference held here ends with
// the statement.
void drawCardinalSpline(DrawNode& node, const Points& points, float tension, unsigned segments, Color color) {
    node.drawCardinalSpline(makeRef<PointArray>(points), tension, segments, color);
}

void drawCatmullRom(DrawNode& node, const Points& points, unsigned segments, Color color) {
    node.drawCatmullRom(makeRef<PointArray>(points), segments, color);
}

void bindDrawNode(const Module& cc) {
    // Overloads are told apart by the number of arguments: drawRect takes 3 or 5, drawCircle 6 or
    // 8, and drawSolidCircle 5 or 7. The count reported for both circle methods is that of the
    // longer form. The wrappers that take Arguments do their own counting, so a change to their
    // parameters must also change the number given to countedPoints and the positions they read.
    Class<DrawNode, Node>(cc, "DrawNode")
        .function("create", &DrawNode::create)
        .method("clear", &DrawNode::clear)
        .method("drawPoint", &DrawNode::drawPoint)
        .method("drawDot", &DrawNode::drawDot)
        .method("drawLine", &DrawNode::drawLine)
        .method("drawSegment", &DrawNode::drawSegment)
        .method("drawTriangle", &DrawNode::drawTriangle)
        .method("drawSolidRect", &DrawNode::drawSolidRect)
        .method("drawQuadBezier", &DrawNode::drawQuadBezier)
        .method("drawCubicBezier", &DrawNode::drawCubicBezier)
        .overloads("drawRect", form<Point, Point, Color>(&DrawNode::drawRect),
                   form<Point, Point, Point, Point, Color>(&DrawNode::drawRect))
        .overloads("drawCircle", reportedCount(8),
                   form<Point, float, float, unsigned, bool, Color>(&DrawNode::drawCircle),
                   form<Point, float, float, unsigned, bool, float, float, Color>(&DrawNode::drawCircle))
        .overloads("drawSolidCircle", reportedCount(7),
                   form<Point, float, float, unsigned, Color>(&DrawNode::drawSolidCircle),
                   form<Point, float, float, unsigned, float, float, Color>(&DrawNode::drawSolidCircle))
        .method("drawPoints", &drawInOneColor<&DrawNode::drawPoints>)
        .method("drawSolidPoly", &drawInOneColor<&DrawNode::drawSolidPoly>)
        .method("drawPoly", &drawPoly)
        .method("drawPolygon", &drawPolygon)
        .method("drawConvexPolygon", &drawConvexPolygon)
        .method("drawCardinalSpline", &drawCardinalSpline, quiet())
        .method("drawCatmullRom", &drawCatmullRom, quiet())
        .method("setBlendFunc", &setBlendFactors<DrawNode>)
        .method("onDraw", &DrawNode::onDraw)
        .method("onDrawGLPoint", &DrawNode::onDrawGLPoint)
        .method("onDrawGLLine", &DrawNode::onDrawGLLine);
}

// The image returned by the target already carries a reference that belongs to the caller. Here
// adopt takes that reference over without adding another, which would otherwise never be released,
// and ScriptOwned passes the ownership on to the script.
ScriptOwned<Image> newImage(RenderTexture& target, bool flip) {
    return {RefPtr<Image>::adopt(target.newImage(flip))};
}

void bindRenderTexture(const Module& cc) {
    using Target = RenderTexture;
    // A completion function is counted, and never called.
    const auto saveAs = [](Target& target, Text file, Image::Format format, bool alpha, Ignored) {
        // The form with a format. Its last parameter exists so that a call with a completion
        // function still matches.
        return target.saveToFile(file, format, alpha);
    };
    // The form without a format. The second argument separates the two: an image format there
    // selects saveAs, a boolean selects this one. With a file name alone only this form fits,
    // because saveAs has no default for its format, and alpha is then true.
    const auto save = [](Target& target, Text file, bool alpha, Ignored) { return target.saveToFile(file, alpha); };

    // A call to create that stops before the last two parameters gets RGBA8888 and 0 for them. The
    // forms of beginWithClear take 4, 5 or 6 arguments, the first five being floats and the sixth
    // an int; a mismatch is reported as expecting 6. For saveToFile the reported count is 1, the
    // shortest call that works.
    Class<Target, Node>(cc, "RenderTexture")
        .constructor<>()
        .functionOverloads("create", formOf(&Target::create, defaults(PixelFormat::RGBA8888, 0)))
        .overloads("initWithWidthAndHeight", formOf(&Target::initWithWidthAndHeight, defaults(0)))
        .overloads("beginWithClear", reportedCount(6), form<float, float, float, float>(&Target::beginWithClear),
                   form<float, float, float, float, float>(&Target::beginWithClear),
                   form<float, float, float, float, float, int>(&Target::beginWithClear))
        .overloads("saveToFile", reportedCount(1), formOf(saveAs, defaults(true, nullptr)),
                   formOf(save, defaults(true, nullptr)))
        .method("newImage", &newImage, defaults(true))
        .method("begin", &Target::begin)
        .method("end", &Target::end)
        .method("endToLua", &Target::endToLua)
        .method("clear", &Target::clear)
        .method("clearDepth", &Target::clearDepth)
        .method("clearStencil", &Target::clearStencil)
        .method("isAutoDraw", &Target::isAutoDraw)
        .method("setAutoDraw", &Target::setAutoDraw)
        .method("getClearFlags", &Target::getClearFlags)
        .method("setClearFlags", &Target::setClearFlags)
        .method("getClearColor", &Target::getClearColor)
        .method("setClearColor", &Target::setClearColor)
        .method("getClearDepth", &Target::getClearDepth)
        .method("setClearDepth", &Target::setClearDepth)
        .method("getClearStencil", &Target::getClearStencil)
        .method("setClearStencil", &Target::setClearStencil)
        .method("setKeepMatrix", &Target::setKeepMatrix)
        .method("setVirtualViewport", &Target::setVirtualViewport)
        .method("getSprite", &Target::getSprite)
        .method("setSprite", &Target::setSprite, nullable(1));
}

}  // namespace

void bindDrawing(const Module& cc) {
    bindDrawNode(cc);
    bindRenderTexture(cc);

    // Messages about setReverseDirection call it setReverseProgress, so a script author may meet a
    // name that is not registered in this chain. The sprite may be nil both at creation and in
    // setSprite.
    Class<ProgressTimer, Node>(cc, "ProgressTimer")
        .function("create", &ProgressTimer::create, nullable(1))
        .method("getSprite", &ProgressTimer::getSprite)
        .method("setSprite", &ProgressTimer::setSprite, nullable(1))
        .method("getType", &ProgressTimer::getType)
        .method("setType", &ProgressTimer::setType)
        .method("getPercentage", &ProgressTimer::getPercentage)
        .method("setPercentage", &ProgressTimer::setPercentage)
        .method("getMidpoint", &ProgressTimer::getMidpoint)
        .method("setMidpoint", &ProgressTimer::setMidpoint)
        .method("getBarChangeRate", &ProgressTimer::getBarChangeRate)
        .method("setBarChangeRate", &ProgressTimer::setBarChangeRate)
        .method("isReverseDirection", &ProgressTimer::isReverseDirection)
        .overloads("setReverseDirection", reportedAs("setReverseProgress"), &ProgressTimer::setReverseDirection);

    // Both forms of create take five arguments, so the count cannot separate them; the type of the
    // fifth does, a texture object or a string. Nil is accepted by setTexture but is not marked as
    // allowed in create.
    Class<MotionStreak, Node>(cc, "MotionStreak")
        .functionOverloads("create", form<float, float, float, const Color3B&, Texture2D*>(&MotionStreak::create),
                           form<float, float, float, const Color3B&, Text>(&MotionStreak::create))
        .method("setBlendFunc", &setBlendFactors<MotionStreak>)
        .method("getTexture", &MotionStreak::getTexture)
        .method("setTexture", &MotionStreak::setTexture, nullable(1))
        .method("tintWithColor", &MotionStreak::tintWithColor)
        .method("reset", &MotionStreak::reset)
        .method("isFastMode", &MotionStreak::isFastMode)
        .method("setFastMode", &MotionStreak::setFastMode)
        .method("isStartingPositionInitialized", &MotionStreak::isStartingPositionInitialized)
        .method("setStartingPositionInitialized", &MotionStreak::setStartingPositionInitialized);
}

}  // namespace engine::lua
