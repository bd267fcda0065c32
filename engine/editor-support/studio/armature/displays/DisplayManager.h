#pragma once

#include <string>

#include "engine/editor-support/studio/armature/displays/DecorativeDisplay.h"
#include "engine/foundation/Prefetch.h"

namespace studio {

/// The displays of one bone, of which it shows at most one. Indexes beyond the list are ignored, and so is every change
/// while there is no bone.
class DisplayManager : public engine::Ref {
public:
    static DisplayManager* create(Bone* bone);
    ~DisplayManager() override;

    bool init(Bone* bone);
    /// Replaces the list with the bone data's displays. What is shown stays until the next change.
    void initDisplayList(const BoneData* boneData);

    /// Replace the entry at `index`, or append one when there is none.
    void addDisplay(DisplayData* data, int index);
    /// A node that holds this bone is refused.
    void addDisplay(engine::Node* display, int index);
    void removeDisplay(int index);
    const engine::Vector<DecorativeDisplay*>& getDecorativeDisplayList() const { return _entries; }
    DecorativeDisplay* getDecorativeDisplayByIndex(int index) const { return _entries.at(index); }

    /// A negative index shows nothing. With `force`, keys do not change the display until a call without it.
    void changeDisplayWithIndex(int index, bool force);
    void changeDisplayWithName(const std::string& name, bool force);
    int getCurrentDisplayIndex() const { return _displayIndex; }
    bool isForceChangeDisplay() const { return _forceChangeDisplay; }
    void setForceChangeDisplay(bool force) { _forceChangeDisplay = force; }
    DecorativeDisplay* getCurrentDecorativeDisplay() const { return _current; }
    /// Shows the entry and leaves the index as it is.
    void setCurrentDecorativeDisplay(DecorativeDisplay* entry);

    // The node that is shown; zero without one

    engine::Node* getDisplayRenderNode() const { return _renderNode; }
    DisplayType getDisplayRenderNodeType() const { return _renderNodeType; }
    /// Asks the cache for the node that is shown, its type and its entry. Only a hint.
    [[gnu::always_inline]] void prefetchShown() const { engine::prefetchSpan(&_renderNode, &_current + 1); }
    engine::Size getContentSize() const;
    engine::Rect getBoundingBox() const;
    engine::Vec2 getAnchorPoint() const;
    engine::Vec2 getAnchorPointInPoints() const;
    bool isVisible() const { return _visible; }
    /// Does nothing while nothing is shown.
    void setVisible(bool visible);
    /// Tests the skin's child with tag 0, which scripts add as its hit area, and not the skin itself.
    bool containPoint(const engine::Vec2& point) const;
    bool containPoint(float x, float y) const { return containPoint({x, y}); }

private:
    DecorativeDisplay* entryFor(int index);
    engine::RefPtr<DisplayData> adopt(engine::Node* display, DecorativeDisplay& entry, Bone& bone);
    Pose skinDataFor(const DecorativeDisplay& entry) const;
    void showAgainIfCurrent(int index);
    void dismissRenderNode(Bone& bone);
    void welcomeRenderNode(Bone& bone);

    engine::RefPtr<engine::Node> _renderNode;
    DisplayType _renderNodeType = DISPLAY_NONE;  ///< Always true to the node's class.
    engine::RefPtr<DecorativeDisplay> _current;
    int _displayIndex = -1;
    bool _forceChangeDisplay = false;
    bool _visible = true;
    engine::Vector<DecorativeDisplay*> _entries;
    engine::WeakRef<Bone> _bone;
};

}  // namespace studio
