// The Director's view: its defaults, its geometry, the projection and the matrix stacks.

#include <cmath>

#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/foundation/Configuration.h"
#include "engine/main-loop/Director.h"
#include "engine/main-loop/GLView.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/GPUProbe.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/images/Image.h"
#include "engine/renderer/textures/Texture2D.h"

namespace engine {
namespace {

// A field of view of 60 degrees calls for 1.1547. Scenes are laid out for the slight magnification that this gives.
constexpr float kHeightPerEyeDistance = 1.1566f;
constexpr float kFieldOfView = 60;
constexpr float kNearPlane = 10;
constexpr float kOrthographicDepth = 1024;

// One unit is one point, with the origin at the bottom left. The depth range is symmetric, so z =
// 0 lies in its middle.
Mat4 orthographicProjection(const Size& size) {
    Mat4 projection;
    Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -kOrthographicDepth, kOrthographicDepth,
                                      &projection);
    return projection;
}

// Places the camera in front of the centre of the design, looking straight at the plane z = 0. The
// far plane lies half a height behind that plane: with a height of 640 the eye is at about 553 and
// the far plane about 873 away from it, so whatever lies behind z = -320 is clipped.
Mat4 perspectiveProjection(const Size& size, float zEye) {
    Mat4 perspective;
    Mat4::createPerspective(kFieldOfView, size.width / size.height, kNearPlane, zEye + size.height / 2, &perspective);
    const Vec3 centre(size.width / 2, size.height / 2, 0);
    Mat4 view;
    Mat4::createLookAt(Vec3(centre.x, centre.y, zEye), centre, Vec3(0, 1, 0), &view);
    return perspective * view;
}

}  // namespace

void Director::setDefaultValues() {
    const Configuration& configuration = *Configuration::getInstance();
    _animationInterval = _intervalBeforePause = 1 / configuration.getValue("engine.fps", Value(60)).asDouble();
    _displayStats = configuration.getValue("engine.display_fps", Value(false)).asBool();

    // This only stores the mode; the matrices follow when setGLDefaultValues hands it to
    // setProjection. A name that is none of these three leaves the earlier mode in place.
    const std::string projection = configuration.getValue("engine.gl.projection", Value("3d")).asString();
    if (projection == "2d") _projection = Projection::Orthographic;
    if (projection == "3d") _projection = Projection::Perspective;
    if (projection == "custom") _projection = Projection::Custom;

    const std::string format =
        configuration.getValue("engine.texture.pixel_format_for_png", Value("rgba8888")).asString();
    if (format == "rgba8888") Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
    if (format == "rgba4444") Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    if (format == "rgba5551") Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGB5A1);

    Image::setPVRImagesHavePremultipliedAlpha(
        configuration.getValue("engine.texture.pvrv2_has_alpha_premultiplied", Value(false)).asBool());
}

// Geometry

void Director::setOpenGLView(GLView* view) {
    // Null is ignored, so this cannot detach a view. _view has to be set before
    // designResolutionChanged, which ends up in setViewport, and that does nothing without a view.
    if (!view || view == _view) return;
    probeGPU();
    _view = view;
    designResolutionChanged(view->getDesignResolutionSize());
    _renderer->initGLView();
    _eventDispatcher->setEnabled(true);
}

void Director::designResolutionChanged(const Size& size) {
    _winSize = size;
    createStatsLabel();
    setGLDefaultValues();
}

void Director::setContentScaleFactor(float factor) {
    if (factor == _contentScaleFactor || !std::isfinite(factor) || factor <= 0) return;
    _contentScaleFactor = factor;
    createStatsLabel();
}

Size Director::getWinSizeInPixels() const {
    return _winSize * _contentScaleFactor;
}

Size Director::getVisibleSize() const {
    return _view ? _view->getVisibleSize() : Size();
}

Vec2 Director::getVisibleOrigin() const {
    return _view ? _view->getVisibleOrigin() : Vec2();
}

float Director::getZEye() const {
    return _winSize.height / kHeightPerEyeDistance;
}

// Undoes the projection: the point, measured from the top left, becomes clip coordinates from -1
// to 1 with y turned upwards, and goes through the inverse of the current matrices. The corner (0,
// 0) gives clip (-1, 1).
Vec2 Director::convertToGL(const Vec2& point) const {
    if (!_view) return {};
    const Size& size = _view->getDesignResolutionSize();
    const Mat4 transform = getMatrix(MatrixStack::Projection) * getMatrix(MatrixStack::ModelView);
    // Elements 12 to 15 are where the world's origin lands, so this is its depth after the
    // division by w. The whole plane z = 0 shares it while that plane faces the camera, as in both
    // projections above.
    const float depthOfScene = transform.m[14] / transform.m[15];
    const Vec4 clip(2 * point.x / size.width - 1, 1 - 2 * point.y / size.height, depthOfScene, 1);
    const Vec4 world = transform.getInversed() * clip;
    return {world.x / world.w, world.y / world.w};
}

// The way back from convertToGL, for a point on z = 0. Clip y 1, the top edge, gives 0.
Vec2 Director::convertToUI(const Vec2& point) const {
    if (!_view) return {};
    const Size& size = _view->getDesignResolutionSize();
    const Mat4 transform = getMatrix(MatrixStack::Projection) * getMatrix(MatrixStack::ModelView);
    const Vec4 clip = transform * Vec4(point.x, point.y, 0, 1);
    return {static_cast<float>(size.width * (0.5 + 0.5 * (clip.x / clip.w))),
            static_cast<float>(size.height * (0.5 - 0.5 * (clip.y / clip.w)))};
}

// GL state

void Director::setGLDefaultValues() {
    setAlphaBlending(true);
    setDepthTest(false);
    setProjection(_projection);
    glClearColor(0, 0, 0, 1);
}

void Director::setAlphaBlending(bool on) {
    // Source colours count as already multiplied by their alpha, hence GL_ONE. When off, the
    // destination factor is zero, so the source replaces what was there.
    GLStateCache::blendFunc(GL_ONE, on ? GL_ONE_MINUS_SRC_ALPHA : GL_ZERO);
}

void Director::setDepthTest(bool on) {
    if (!on) return glDisable(GL_DEPTH_TEST);
    glClearDepthf(1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
}

void Director::setViewport() {
    if (_view) _view->setViewPortInPoints(0, 0, _winSize.width, _winSize.height);
}

void Director::setProjection(Projection projection) {
    setViewport();
    if (projection == Projection::Orthographic || projection == Projection::Perspective) {
        loadMatrix(MatrixStack::Projection, projection == Projection::Orthographic
                                                ? orthographicProjection(_winSize)
                                                : perspectiveProjection(_winSize, getZEye()));
        loadIdentityMatrix(MatrixStack::ModelView);
    }
    _projection = projection;
    GLStateCache::projectionChanged();
    // Comes last, so that listeners find the new mode and matrices in place. In custom mode both
    // stacks still hold their earlier matrices at this point.
    announce(*_projectionChanged);
}

// Matrices

void Director::pushMatrix(MatrixStack stack) {
    // A copy of its own, even of a borrowed top: only a visit's own pop may leave a borrowed entry behind.
    if (auto* matrices = findStack(stack)) matrices->push_back(StackedMatrix(matrices->back().get()));
}

// Keeps a pointer and not a copy: the borrowed matrix must outlive the entry, unless ownMatrices
// turns the entry into a copy first.
void Director::pushGrowing(std::vector<StackedMatrix>& matrices, const Mat4& borrowed) {
    matrices.emplace_back(&borrowed);
}

void Director::ownMatrices(std::vector<StackedMatrix>& matrices) {
    for (StackedMatrix& entry : matrices) {
        entry = StackedMatrix(entry.get());
    }
}

void Director::loadIdentityMatrix(MatrixStack stack) {
    loadMatrix(stack, Mat4::IDENTITY);
}

void Director::loadMatrix(MatrixStack stack, const Mat4& matrix) {
    // Replaces the top entry alone. An unknown stack is ignored here, whereas getMatrix answers
    // with the model-view matrix for it.
    if (auto* matrices = findStack(stack)) matrices->back() = StackedMatrix(matrix);
}

void Director::multiplyMatrix(MatrixStack stack, const Mat4& matrix) {
    // The new matrix goes on the right, so it acts on a vertex before those already on the stack.
    if (auto* matrices = findStack(stack)) matrices->back() = StackedMatrix(matrices->back().get() * matrix);
}

const Mat4& Director::getMatrix(MatrixStack stack) const {
    // Any unknown number stands for the model-view stack.
    const auto index = static_cast<size_t>(stack);
    return _matrices[index < _matrices.size() ? index : 0].back().get();
}

void Director::resetMatrixStack() {
    for (std::vector<StackedMatrix>& matrices : _matrices) {
        // One entry must remain, since the other methods call back() without a check. The
        // projection is lost too, so setProjection has to run again before anything relies on it.
        matrices.assign(1, StackedMatrix(Mat4::IDENTITY));
    }
}

}  // namespace engine
