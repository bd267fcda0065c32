/*
 * Turns touches into selection and activation of the items in a menu. A touch listener set up
 * during initialization calls the four touch handlers, which find an item with itemForTouch() and
 * pass it to track(), where the selection moves. The state and the tracked item together describe
 * the current touch: Idle goes with no tracked item, while Tracking may have none when the finger
 * has slid off. Removing children or leaving the scene drops the tracked item first, so that a
 * later touch event does not act on it.
 */
#include "engine/menus/Menu.h"

#include <functional>
#include <optional>
#include <ranges>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/events/Touch.h"
#include "engine/foundation/StringUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

/// The camera that draws the node last, and so on top: the default one when it sees the node, else the last other.
const Camera* topCameraOf(const Node& node) {
    const Scene* scene = node.getScene();
    if (!scene) return nullptr;
    const Camera* top = nullptr;
    for (const Camera* camera : scene->getCameras()) {
        // A camera sees the node when its flag shares a bit with the node's mask.
        if (!(camera->getCameraFlag() & node.getCameraMask())) continue;
        const bool isDefault = camera->getCameraFlag() == Camera::kDefaultFlag;
        // With cameras A, default, B the default replaces A and then holds against B. With just A
        // and B, B wins.
        if (!top || isDefault || top->getCameraFlag() != Camera::kDefaultFlag) top = camera;
    }
    return top;
}

/// Where a window point falls on the world's plane z = 0 as the camera shows it. Null when its ray runs along it.
std::optional<Vec2> throughCamera(const Vec2& point, const Camera& camera) {
    const Mat4 clipToWorld = camera.getWorldToClipMatrix().getInversed();
    const Size window = Director::getInstance()->getWinSize();
    // Maps the window to the range -1 to 1: in a window 960 wide, x = 0 gives -1, 480 gives 0 and
    // 960 gives 1.
    const Vec2 clip(point.x / window.width * 2 - 1, point.y / window.height * 2 - 1);
    const auto atDepth = [&](float depth) {
        const Vec4 world = clipToWorld * Vec4(clip.x, clip.y, depth, 1);
        // Dividing by w undoes the perspective; without it the points would be off under a
        // perspective camera.
        return Vec3(world.x, world.y, world.z) / world.w;
    };
    const Vec3 nearest = atDepth(-1);
    const Vec3 farthest = atDepth(1);
    // Equal depths mean that the ray never crosses the plane, and the division below would be by
    // zero.
    if (!(nearest.z != farthest.z)) return std::nullopt;
    // With z = 10 at the near end and -30 at the far end the factor is 10 / 40 = 0.25, and 10 - 40
    // * 0.25 lands on z = 0.
    const Vec3 ground = nearest + (farthest - nearest) * (nearest.z / (nearest.z - farthest.z));
    return Vec2(ground.x, ground.y);
}

}  // namespace

Menu* Menu::createWithItemList(std::initializer_list<MenuItem*> items) {
    Vector<MenuItem*> listed;
    for (MenuItem* item : items) {
        if (!item) break;
        listed.pushBack(item);
    }
    return createWithArray(listed);
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& items) {
    return makeInitialized<Menu>(&Menu::initWithItems, items);
}

bool Menu::initWithItems(const Vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    _enabled = true;
    setPosition(_contentSize.width / 2, _contentSize.height / 2);
    int z = 0;
    for (MenuItem* item : items) {
        // Rising z values put later items on top, which matches the search from the back in
        // itemForTouch().
        addChild(item, z++);
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    listenToTouches();
    return true;
}

void Menu::listenToTouches() {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The bound handlers hold a plain pointer to this menu and do not keep it alive.
    listener->onTouchBegan = std::bind_front(&Menu::onTouchBegan, this);
    listener->onTouchMoved = std::bind_front(&Menu::onTouchMoved, this);
    listener->onTouchEnded = std::bind_front(&Menu::onTouchEnded, this);
    listener->onTouchCancelled = std::bind_front(&Menu::onTouchCancelled, this);
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

std::string Menu::getDescription() const {
    return StringUtils::format("<Menu | Tag = %d>", _tag);
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    if (!touch) return nullptr;
    Vec2 location = touch->getLocation();
    // A camera that the Director's projection alone does not describe shows the items elsewhere.
    if (const Camera* camera = topCameraOf(*this); camera && !camera->isInDefaultPlace()) {
        const std::optional<Vec2> shown = throughCamera(location, *camera);
        if (!shown) return nullptr;
        location = *shown;
    }
    // Children that are not items, are hidden or are disabled are passed over, so an item beneath
    // them can still get the touch.
    for (Node* child : std::views::reverse(_children)) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // The point is already in the item's own space, so the rectangle starts at zero and takes
        // just the size from rect(), not the position.
        if (Rect(Vec2::ZERO, item->rect().size).containsPoint(item->convertToNodeSpace(location))) return item;
    }
    return nullptr;
}

bool Menu::isShown() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

void Menu::track(MenuItem* item) {
    // Without this, each small move over the same item would select it again and restart its
    // effect.
    if (item == _trackedItem) return;
    if (_trackedItem) _trackedItem->unselected();
    _trackedItem = item;
    if (item) item->selected();
}

void Menu::stopTracking() {
    track(nullptr);
    _state = State::Idle;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // A second finger is refused while the first one is being tracked.
    if (_state != State::Idle || !_enabled || !isShown()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    _state = State::Tracking;
    track(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    // Sliding off the items tracks null but stays in Tracking, so the finger can slide back onto
    // one.
    if (_state == State::Tracking) track(itemForTouch(touch));
}

void Menu::onTouchEnded(Touch*, Event*) {
    // The item's callback may remove either of them.
    const RefPtr<Menu> self(this);
    // Taken before stopTracking(), which clears the tracked item.
    const RefPtr<MenuItem> item = _trackedItem.get();
    // Comes before the activation, so the callback finds the menu idle and the item unselected. A
    // label item also relies on this order: its activate() ends the shrinking that unselected()
    // has started.
    stopTracking();
    if (item) item->activate();
}

void Menu::onTouchCancelled(Touch*, Event*) {
    stopTracking();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Forgets the item without calling its unselected(). The state stays as it is, so the same
    // touch can move on to another item.
    if (child == _trackedItem.get()) _trackedItem.reset();
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    _trackedItem.reset();
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit() {
    stopTracking();
    Layer::onExit();
}

}  // namespace engine
