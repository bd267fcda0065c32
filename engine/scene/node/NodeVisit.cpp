#include <algorithm>
#include <cstddef>
#include <cstring>
#include <typeinfo>
#include <utility>

#include "engine/foundation/Prefetch.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/commands/MaterialCommand.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/node/NodeExtras.h"

namespace engine {
namespace {

int openVisits = 0;
uint32_t lastVisitStamp = 0;

constexpr std::ptrdiff_t kHotBytes = 64;  ///< Up to the model-view.
constexpr std::ptrdiff_t kSubclassHotBytes = 96;

/// What a visit depends on beyond the subtree, for a node whose model-view is of that version.
VisitRecord::Context contextOf(const Renderer& renderer, uint32_t modelViewVersion) {
    const Camera* camera = Camera::getVisitingCamera();
    return {&renderer,
            renderer.mark().queue,
            camera,
            camera ? camera->getCameraFlag() : uint16_t{0},
            renderer.getCullingArea(),
            modelViewVersion,
            MaterialCommand::getMaterialGeneration()};
}

/// How many recorded visits are under way: while any is, each node visited forgets its changes, and each is asked
/// whether its visit can be replayed.
int recordingVisits = 0;

/// A recorded visit, within which others may be recorded: what spoils one of these spoils those around it too.
class RecordingScope {
public:
    RecordingScope() : _outerReplayable(std::exchange(replayable, true)) { ++recordingVisits; }
    ~RecordingScope() {
        --recordingVisits;
        replayable = replayable && _outerReplayable;
    }
    RecordingScope(const RecordingScope&) = delete;
    RecordingScope& operator=(const RecordingScope&) = delete;

    static void spoil() { replayable = false; }
    /// Whether every node visited so far can be replayed.
    static bool isReplayable() { return replayable; }

private:
    static inline bool replayable = true;
    bool _outerReplayable;
};

/// A node with fewer children keeps no record of its visit: replaying one costs about as much as visiting them.
constexpr size_t kFewestChildrenRecorded = 8;

/// A large scene does not fit the cache, and waiting for each node in turn would be most of its cost. A visit of a
/// still node reads the first line of Node and the first fields of the subclass.
[[gnu::always_inline]] inline void prefetchForVisit(const Node* node) {
    prefetch(node, 0, kHotBytes);
    prefetch(node, sizeof(Node), sizeof(Node) + kSubclassHotBytes);
}

/// The visit of a node that changed also writes its model-view, and a subclass's copy of it further on.
[[gnu::always_inline]] inline void prefetchForRefresh(const Node* node) {
    constexpr std::ptrdiff_t kSubclassCopyBytes = 208;
    prefetch(node, kHotBytes, kHotBytes + sizeof(Mat4));
    prefetch(node, sizeof(Node) + kSubclassHotBytes, sizeof(Node) + kSubclassCopyBytes);
}

}  // namespace

Node::VisitScope::VisitScope(const Mat4& modelView) : _director(*Director::getInstance()), _modelView(modelView) {
    _director.pushMatrixReference(MatrixStack::ModelView, modelView);
    ++openVisits;
}

Node::VisitScope::~VisitScope() {
    --openVisits;
    _director.popMatrixReference(MatrixStack::ModelView, _modelView);
}

void Node::keepWhileVisiting(Node* node) {
    if (openVisits == 0 && !Camera::getVisitingCamera()) return;
    node->retain();  // The pool's reference, until the frame ends.
    node->autorelease();
}

void Node::keepUntilRendered() {
    Renderer* renderer = Renderer::getCurrent();
    if (!renderer) return;
    renderer->keepUntilRendered(*this, [](Ref& node) { static_cast<Node&>(node).prepareForPass(); });
}

Node::ChildVisitor::ChildVisitor(const Vector<Node*>& list, Renderer* renderer, const Mat4& transform, uint32_t flags)
    : _list(list), _renderer(renderer), _transform(transform), _flags(flags), _stamp(++lastVisitStamp) {}

void Node::ChildVisitor::advance(bool onlyBehind) {
    // Starting over is safe, as the stamps tell which nodes have had their turn.
    constexpr size_t kLookAhead = 12;
    constexpr size_t kPageLookAhead = 2 * kLookAhead;
    size_t next = 0;
    while (next < _list.size()) {
        // A list holds no null.
        const size_t left = _list.size() - next;
        if (left > kPageLookAhead) prefetchPage(_list[next + kPageLookAhead]);
        if (left > kLookAhead) prefetchForVisit(_list[next + kLookAhead]);
        // By now the first line of a node half as far ahead has come, which tells whether its visit will change it.
        if (left > kLookAhead / 2) {
            const Node* near = _list[next + kLookAhead / 2];
            if ((_flags & kAnythingChanged) || near->_transformUpdated || near->_contentSizeDirty) {
                prefetchForRefresh(near);
            }
            near->prefetchDataForVisit();
        }
        Node* child = _list[next++];
        if (onlyBehind && child->_localZOrder >= 0) return;
        if (child->_visitStamp == _stamp) continue;
        child->_visitStamp = _stamp;
        if (recordingVisits > 0 && !child->isReplayable()) [[unlikely]]
            RecordingScope::spoil();
        child->visit(_renderer, _transform, _flags);
        if (_list.at(next - 1) != child) next = 0;
    }
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // A node with children forgets its changes when it visits them. A hidden one is marked again when it is shown.
    if (recordingVisits > 0 && (!hasChildren() || !_visible)) [[unlikely]]
        _subtreeChanged = false;
    if (!_visible || !renderer) return;
    const uint32_t flags = computeVisitFlags(parentTransform, parentFlags);
    const VisitScope scope(_modelViewTransform);
    visitContent(renderer, flags);
}

class Node::HandVisit {
public:
    explicit HandVisit(const Renderer* renderer) {
        if (renderer) _handVisits.pass = renderer->getPassNumber();
        ++_handVisits.open;
    }
    ~HandVisit() { --_handVisits.open; }
    HandVisit(const HandVisit&) = delete;
    HandVisit& operator=(const HandVisit&) = delete;
};

Node::FrameVisit::FrameVisit(const Renderer& renderer) {
    // What a script visited into a render texture before waits in the pass, and the frame may draw it again.
    if (renderer.hasWaitingCommands()) _handVisits.pass = renderer.getPassNumber();
    ++_handVisits.frameVisits;
}

void Node::visit() {
    const RefPtr<Node> self(this);
    const Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    const Mat4 parentTransform = director->getMatrix(MatrixStack::ModelView);
    {
        const HandVisit byHand(renderer);
        visit(renderer, parentTransform, kTransformChanged);
    }
    // The matrices just made are not those of the node's place in its tree.
    _transformUpdated = true;
    noteChange();
}

void Node::markPathChanged() {
    for (Node* node = this; node && !node->_subtreeChanged; node = node->_parent) {
        node->_subtreeChanged = true;
    }
}

bool Node::isReplayable() const {
    return typeid(*this) == typeid(Node);
}

void Node::visitContent(Renderer* renderer, uint32_t flags) {
    const bool seen = isVisibleByVisitingCamera();
    if (_mayHaveChildren) {
        if (!_children.empty()) return visitChildren(renderer, flags, seen);
        _mayHaveChildren = false;
    }
    if (seen) draw(renderer, _modelViewTransform, flags);
}

void Node::visitChildren(Renderer* renderer, uint32_t flags, bool drawn) {
    const bool changed = _subtreeChanged || (flags & kAnythingChanged);
    if (recordingVisits > 0) _subtreeChanged = false;
    if (_children.size() < kFewestChildrenRecorded) {
        visitInOrder(renderer, flags, drawn);
        return;
    }
    VisitRecord& record = extras().visitRecord;
    if (record.kept) {
        if (!changed && record.context == contextOf(*renderer, _modelViewVersion)) {
            record.replayed = true;
            renderer->requeue(record.commands);
            return;
        }
        // Through several cameras, or into several queues, the subtree is visited in each.
        record.kept = false;
        record.wait = record.replayed ? 0 : record.nextWait;
        record.nextWait = record.replayed ? 1 : std::min<uint8_t>(2 * record.nextWait, VisitRecord::kLongestWait);
    }
    if (record.wait > 0) {
        --record.wait;
        visitInOrder(renderer, flags, drawn);
        return;
    }
    visitRecording(renderer, flags, drawn, record);
}

void Node::visitInOrder(Renderer* renderer, uint32_t flags, bool drawn) {
    sortAllChildren();
    ChildVisitor children(_children, renderer, _modelViewTransform, flags);
    children.visitThoseBehind();
    if (drawn) draw(renderer, _modelViewTransform, flags);
    children.visitTheRest();
}

void Node::visitRecording(Renderer* renderer, uint32_t flags, bool drawn, VisitRecord& record) {
    // Each node that the visit reaches forgets its changes, which from now on mark the path up to this node again.
    _subtreeChanged = false;
    const Renderer::Mark mark = renderer->mark();
    const VisitRecord::Context context = contextOf(*renderer, _modelViewVersion);
    bool replayable = isReplayable();
    {
        const RecordingScope recording;
        visitInOrder(renderer, flags, drawn);
        replayable = replayable && RecordingScope::isReplayable();
    }
    const auto queued = renderer->queuedSince(mark);
    if (!replayable || !queued) {
        record.wait = record.nextWait;
        record.nextWait = std::min<uint8_t>(2 * record.nextWait, VisitRecord::kLongestWait);
        return;
    }
    record.commands.assign(queued->begin(), queued->end());
    record.context = context;
    record.kept = true;
    record.replayed = false;
}

void Node::followNormalizedPosition() {
    if (!_parent) return;
    const Size& size = _parent->getContentSize();
    const Vec2 position(_normalizedPosition.x * size.width, _normalizedPosition.y * size.height);
    if (position != _position) {
        _position = position;
        markTransformDirty();
    }
}

void Node::refreshModelView(const Mat4& parentTransform) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    struct FirstOfSubclass : Node {
        char field;
    };
    static_assert(offsetof(Node, _contentSize) + sizeof(Size) <= 64 && offsetof(Node, _modelViewTransform) == 64,
                  "what moving a node writes and what a visit reads lie in its first 64 bytes");
    static_assert(offsetof(FirstOfSubclass, field) % kAlignment == 0, "a subclass's fields begin on a line");
#pragma GCC diagnostic pop
    if (_shape == Shape::Moved && _transformDirty) {
        // The model-view comes from the position and anchor alone; the node-to-parent matrix waits until it is asked
        // for, and the visit reads nothing past the node's first lines.
        const Vec2 origin = movedOrigin();
        moveModelView(parentTransform, origin.x, origin.y, 0, 1);
    } else if (const Mat4& local = getNodeToParentTransform();
               std::memcmp(local.m, Mat4::IDENTITY.m, 12 * sizeof(float)) == 0) {
        moveModelView(parentTransform, local.m[12], local.m[13], local.m[14], local.m[15]);
    } else {
        _modelViewTransform = parentTransform * local;
    }
    if (++_modelViewVersion == 0) _modelViewVersion = 1;
    _transformUpdated = _contentSizeDirty = false;
    _culling = Culling::Unknown;
}

void Node::forgetModelView() {
    _transformUpdated = true;
    noteChange();
}

void Node::moveModelView(const Mat4& parentTransform, float x, float y, float z, float w) {
    // Most moved nodes are neither turned, scaled nor skewed: their model-view is the parent's, moved. This gives the
    // same numbers as the whole product, whose other columns would only add zeros to the parent's.
    using Column [[gnu::vector_size(16)]] = float;
    Column columns[4];
    std::memcpy(columns, parentTransform.m, sizeof columns);
    columns[3] = columns[0] * x + columns[1] * y + columns[2] * z + columns[3] * w;
    std::memcpy(_modelViewTransform.m, columns, sizeof columns);
}

bool Node::testOnScreen(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (flags & kTransformChanged) _culling = Culling::Unknown;
    if (!renderer->getCullingArea()) return true;
    if (_culling == Culling::Unknown) {
        _culling = renderer->checkVisibility(transform, _contentSize) ? Culling::OnScreen : Culling::OffScreen;
    }
    return _culling == Culling::OnScreen;
}

void Node::draw(Renderer*, const Mat4&, uint32_t) {}

void Node::draw() {
    const RefPtr<Node> self(this);
    Renderer* renderer = Director::getInstance()->getRenderer();
    const HandVisit byHand(renderer);
    keepUntilRendered();
    draw(renderer, _modelViewTransform, kTransformChanged);
}

void Node::setVisible(bool visible) {
    if (visible == _visible) return;
    _visible = visible;
    // While hidden it missed the changes above it.
    if (visible) {
        markTransformDirty();
        return;
    }
    noteChange();
    if (_placementWatched) placementChanged();
}

void Node::setCameraMask(uint16_t mask, bool applyToChildren) {
    if (mask != _cameraMask) noteChange();
    _cameraMask = mask;
    if (!applyToChildren) return;
    for (Node* child : _children) {
        child->setCameraMask(mask, true);
    }
}

void Node::setGLProgramState(GLProgramState* state) {
    if (state != _glProgramState) noteChange();
    _glProgramState = state;
}

GLProgram* Node::getGLProgram() const {
    return _glProgramState ? _glProgramState->getGLProgram() : nullptr;
}

void Node::setGLProgram(GLProgram* program) {
    if (program == getGLProgram()) return;
    _glProgramState = program ? GLProgramState::getOrCreateWithGLProgram(program) : nullptr;
    noteChange();
}

}  // namespace engine
