#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/events/EventListener.h"
#include "engine/foundation/Ref.h"
#include "engine/foundation/RefPtr.h"

namespace engine {

class EventCustom;
class EventListenerCustom;
class EventTouch;
class Touch;

/// Delivers each event to the listeners of its kind until one stops it: first those with a negative fixed priority,
/// then those of nodes, topmost first, then the other fixed priorities. Hidden nodes hear events too.
///
/// A listener may do anything to the dispatcher, including dispatch. One removed meanwhile is not called again; one
/// added meanwhile is filed when the outermost dispatch ends.
class EventDispatcher : public Ref {
public:
    // The listeners of these events survive `removeAllEventListeners`.
    static constexpr const char* kComeToForegroundEvent = "event_come_to_foreground";
    static constexpr const char* kComeToBackgroundEvent = "event_come_to_background";
    static constexpr const char* kRendererRecreatedEvent = "event_renderer_recreated";

    /// Starts disabled.
    EventDispatcher();
    ~EventDispatcher() override;

    /// A disabled dispatcher drops every event.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // Adding ignores a listener that is null, unavailable or already registered.

    /// The listener hears events while the node is running, and is removed with it.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// Smaller priorities hear first. 0 stands for the scene graph, and is refused.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    /// Adds with the fixed priority 1.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);
    /// Affects only listeners that are filed with a fixed priority.
    void setPriority(EventListener* listener, int priority);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    /// Leaves focus and custom listeners alone.
    void removeEventListenersForType(EventListener::Type type);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    /// Notes that the node and its descendants may have moved in the drawing order.
    void markListenersDirtyForNode(Node* node);

private:
    /// Removing leaves a null in the listener's slot, which costs nothing and disturbs no walk.
    struct ListenerList {
        std::vector<RefPtr<EventListener>> slots;
        size_t count = 0;

        void append(EventListener* listener);
        RefPtr<EventListener> take(EventListener* listener);
        void closeGaps();
        template <typename Key>
        void sortBy(Key key);
    };

    /// The listeners of one id.
    struct ListenerLists {
        ListenerList fixed;
        ListenerList sceneGraph;
        size_t negativeCount = 0;  ///< How many slots of `fixed` come before the scene graph.
        bool fixedSorted = true;
        std::uint64_t sortedSceneVersion = 0;
        int walkers = 0;  ///< While above 0, the lists must be neither sorted, shortened nor freed.
    };

    struct NodeListeners {
        std::vector<EventListener*> listeners;
        int rank = 0;  ///< Greater when drawn later; 0 outside the running scene.
    };

    class Walk;

    static bool canAdd(const EventListener* listener);
    void add(EventListener* listener);
    void file(EventListener* listener);
    void unlinkFromNode(EventListener* listener);
    void removeAll(const std::vector<RefPtr<EventListener>>& listeners);
    void removeIf(const std::function<bool(const std::string& listenerId)>& matches);
    void tidy(const std::string& listenerId);
    void setPaused(const Node* node, bool paused);

    void deliver(Event& event);
    void dispatchTouchEvent(EventTouch& event);
    void settleAfterDispatch();

    void sortListeners(ListenerLists& lists);
    void rankNodes(Node& root);
    void collectInDrawOrder(Node& node, std::vector<Node*>& nodes) const;

    std::unordered_map<std::string, ListenerLists> _listenersById;
    std::unordered_map<const Node*, NodeListeners> _listenersByNode;
    ListenerList _waiting;
    std::vector<RefPtr<EventListener>> _removed;  ///< Kept alive until the outermost dispatch ends.

    std::uint64_t _sceneVersion = 1;  ///< Grows whenever the drawing order may have changed.
    std::uint64_t _rankedSceneVersion = 0;
    int _dispatchDepth = 0;
    bool _enabled = false;
};

}  // namespace engine
