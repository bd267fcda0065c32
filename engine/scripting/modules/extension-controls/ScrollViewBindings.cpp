/*
 * Binds the scroll view, the table view and its cells to Lua, and carries their callbacks back to
 * script functions. A script registers a function for an event number, which setViewHandler turns
 * into a handler type and stores under the view. When the view calls its delegate or data source,
 * a shared relay object looks that function up or sends the event through LuaEngine, and for the
 * data source it also reads the answer. Registering alone installs no relay: setDelegate and
 * setDataSource do that, and createTableView passes the data source itself.
 */
#include "engine/events/Event.h"
#include "engine/events/Touch.h"
#include "engine/extension-controls/scrolling/TableView.h"
#include "engine/foundation/NumberCast.h"
#include "engine/scripting/host/HandlerEvents.h"
#include "engine/scripting/host/LuaEngine.h"
#include "engine/scripting/modules/extension-controls/ExtensionBindings.h"
#include "engine/scripting/modules/foundation/ObjectHandlers.h"

namespace engine::lua {
namespace {

using namespace extension;
using enum ScriptHandlerMgr::HandlerType;

// The relays find the script's functions under the view, and hold nothing. So one of each serves every view.

class LuaScrollViewDelegate : public ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView* view) override { relay(view, SCROLLVIEW_SCROLL); }
    void scrollViewDidZoom(ScrollView* view) override { relay(view, SCROLLVIEW_ZOOM); }

    /// The function gets an empty text, and not the view.
    static void relay(ScrollView* view, HandlerType type) {
        // The function is looked up at each event, so one registered after setDelegate is found as
        // well.
        callHandler(ScriptHandlerMgr::getInstance()->getObjectHandler(view, type), "");
    }
};

// Relays a table's scroll events together with its cell events. Unlike the relay above, it passes
// the view along, as part of the event data for LuaEngine.
class LuaTableViewDelegate : public TableViewDelegate {
    void scrollViewDidScroll(ScrollView* view) override { relay(view, SCROLLVIEW_SCROLL); }
    void scrollViewDidZoom(ScrollView* view) override { relay(view, SCROLLVIEW_ZOOM); }
    void tableCellTouched(TableView* table, TableViewCell* cell) override { relay(table, TABLECELL_TOUCHED, cell); }
    void tableCellHighlight(TableView* table, TableViewCell* cell) override { relay(table, TABLECELL_HIGHLIGHT, cell); }
    void tableCellUnhighlight(TableView* table, TableViewCell* cell) override {
        relay(table, TABLECELL_UNHIGHLIGHT, cell);
    }
    void tableCellWillRecycle(TableView* table, TableViewCell* cell) override {
        relay(table, TABLECELL_WILL_RECYCLE, cell);
    }

    // Scroll and zoom leave the cell null; the cell events fill it in. The payload lives in this
    // stack frame, so nothing may keep a pointer to it after handleEvent returns.
    static void relay(ScrollView* view, HandlerType type, TableViewCell* cell = nullptr) {
        TableViewPayload payload{.cell = cell};
        const ScriptEventData data{view, &payload};
        if (mainState()) LuaEngine::getInstance()->handleEvent(type, &data);
    }
};

// Answers a table's questions by asking the script. Each method starts with a fallback that the
// reader overwrites when results arrive; otherwise the table gets 0 cells, a default Size or a
// null cell.
class LuaTableViewDataSource : public TableViewDataSource {
    std::ptrdiff_t numberOfCellsInTableView(TableView* table) override {
        std::ptrdiff_t count = 0;
        // This question has no index, so 0 only fills the place. lua_tonumber gives 0 for a result
        // that is no number, which makes the table empty.
        ask(table, TABLEVIEW_CELL_COUNT, 0,
            [&](lua_State* L, int) { count = numberCast<std::ptrdiff_t>(lua_tonumber(L, 1)); });
        return count;
    }

    /// The function answers the height first.
    Size tableCellSizeForIndex(TableView* table, std::ptrdiff_t index) override {
        Size size;
        // The results 60, 200 stand at positions 1 and 2 and are swapped here into Size(200, 60).
        ask(table, TABLECELL_SIZE_FOR_INDEX, index, [&](lua_State* L, int) {
            size = Size(static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 1)));
        });
        return size;
    }

    TableViewCell* tableCellAtIndex(TableView* table, std::ptrdiff_t index) override {
        TableViewCell* cell = nullptr;
        ask(table, TABLECELL_AT_INDEX, index, [&](lua_State* L, int) { cell = toObject<TableViewCell>(L, 1); });
        return cell;
    }

    // The readers write to their caller's locals by reference, so they have to run before
    // handleEvent returns. Without a main Lua state nothing is asked and the fallback stands.
    static void ask(TableView* table, HandlerType type, std::ptrdiff_t index, const ResultReader& reader) {
        TableViewPayload payload{.index = index};
        const ScriptEventData data{table, &payload};
        if (mainState()) LuaEngine::getInstance()->handleEvent(type, &data, 1, reader);
    }
};

// Views are given the addresses of these three, which stay valid until the program ends. constinit
// rules out initialisation at run time, so a later member must have a constant initial value.
constinit LuaScrollViewDelegate scrollDelegate;
constinit LuaTableViewDelegate tableDelegate;
constinit LuaTableViewDataSource tableSource;

/// Scripts number the events from 0. One beyond `last` is ignored.
template <HandlerType last>
void setViewHandler(ScrollView& view, const LuaHandler& handler, int selector) {
    // The highest number allowed is the distance from SCROLLVIEW_SCROLL to last. If last were
    // SCROLLVIEW_SCROLL itself, the distance would be 0 and only event 0 would pass.
    if (selector < 0 || selector > static_cast<int>(last) - static_cast<int>(SCROLLVIEW_SCROLL)) return;
    setObjectHandler(view, ScriptHandlerMgr::typeAfter(SCROLLVIEW_SCROLL, selector), handler);
}

template <HandlerType last>
void registerViewHandler(ScrollView& view, Arguments& args) {
    args.expectCount(2);
    // An event number that can't be read counts as 0, which here is a real event,
    // SCROLLVIEW_SCROLL, and not an empty mask as for the controls.
    setViewHandler<last>(view, args.get<LuaHandler>(1), args.find<int>(2).value_or(0));
}

template <HandlerType last>
void unregisterViewHandler(ScrollView& view, Arguments& args) {
    args.expectCount(1);
    // An empty handler gives id 0, so the event is set to no function through the same path and
    // range check as registering.
    setViewHandler<last>(view, {}, args.find<int>(1).value_or(0));
}

// Creates a table from a view size and an optional container node, with the shared data source
// already in place.
Results createTableView(Arguments& args) {
    // One or two arguments are accepted, but the error names 1 as the expected count.
    if (args.count() != 1 && args.count() != 2) args.failCount(1);
    const Size viewSize = args.find<Size>(1).value_or(Size::ZERO);
    TableView* table = TableView::create(&tableSource, viewSize, args.getOr<Node*>(2, nullptr));
    if (!table) return {};
    // The script receives the table only after this load, so it can't have registered functions
    // for it yet. Once it has, it calls reloadData to have them asked.
    table->reloadData();
    return args.results(table);
}

void bindScrollView(const Module& cc) {
    // The one-argument create is a lambda so that C++ supplies the default container. pause and
    // resume are narrowed with form to the overloads that take a Ref. setDelegate takes nothing
    // from the script and installs the shared relay.
    Class<ScrollView, Layer>(cc, "ScrollView")
        .constructor<>()
        .functionOverloads(
            "create", reportedCount(1), form<const Size&, Node*>(&ScrollView::create, nullable(2)),
            [](const Size& viewSize) { return ScrollView::create(viewSize); }, form<>(&ScrollView::create))
        .method("initWithViewSize", &ScrollView::initWithViewSize, defaults(nullptr))
        .method("setContentOffset", &ScrollView::setContentOffset, defaults(false))
        .overloads("setZoomScale", reportedCount(1), formOf(&ScrollView::setZoomScale, defaults(false)))
        .method("pause", form<Ref*>(&ScrollView::pause), nullable(1))
        .method("resume", form<Ref*>(&ScrollView::resume), nullable(1))
        .method("init", &ScrollView::init)
        .method("getViewSize", &ScrollView::getViewSize)
        .method("setViewSize", &ScrollView::setViewSize)
        .method("getContainer", &ScrollView::getContainer)
        .method("setContainer", &ScrollView::setContainer, nullable(1))
        .method("isClippingToBounds", &ScrollView::isClippingToBounds)
        .method("setClippingToBounds", &ScrollView::setClippingToBounds)
        .method("isNodeVisible", &ScrollView::isNodeVisible, nullable(1))
        .method("hasVisibleParents", &ScrollView::hasVisibleParents)
        .method("getDirection", &ScrollView::getDirection)
        .method("setDirection", &ScrollView::setDirection)
        .method("isBounceable", &ScrollView::isBounceable)
        .method("setBounceable", &ScrollView::setBounceable)
        .method("getContentOffset", &ScrollView::getContentOffset)
        .method("setContentOffsetInDuration", &ScrollView::setContentOffsetInDuration)
        .method("minContainerOffset", &ScrollView::minContainerOffset)
        .method("maxContainerOffset", &ScrollView::maxContainerOffset)
        .method("updateInset", &ScrollView::updateInset)
        .method("getZoomScale", &ScrollView::getZoomScale)
        .method("setZoomScaleInDuration", &ScrollView::setZoomScaleInDuration)
        .method("setMinScale", &ScrollView::setMinScale)
        .method("setMaxScale", &ScrollView::setMaxScale)
        .method("updateTweenAction", &ScrollView::updateTweenAction)
        .method("isTouchEnabled", &ScrollView::isTouchEnabled)
        .method("setTouchEnabled", &ScrollView::setTouchEnabled)
        .method("isDragging", &ScrollView::isDragging)
        .method("isTouchMoved", &ScrollView::isTouchMoved)
        .method("onTouchBegan", &ScrollView::onTouchBegan, nullable(2))
        .method("onTouchMoved", &ScrollView::onTouchMoved, nullable(2))
        .method("onTouchEnded", &ScrollView::onTouchEnded, nullable(2))
        .method("onTouchCancelled", &ScrollView::onTouchCancelled, nullable(2))
        .method(
            "setDelegate", [](ScrollView& view) { view.setDelegate(&scrollDelegate); },
            countText("'setDelegate' function of ScrollView wrong number of arguments: %d, was expecting %d\n"))
        .method("registerScriptHandler", &registerViewHandler<SCROLLVIEW_ZOOM>,
                countText("%s function of ScrollView has wrong number of arguments: %d, was expecting %d\n"))
        .method("unregisterScriptHandler", &unregisterViewHandler<SCROLLVIEW_ZOOM>,
                countText("%s function of ScrollView  has wrong number of arguments: %d, was expecting %d\n"));
}

void bindTableView(const Module& cc) {
    Class<TableViewCell, Node>(cc, "TableViewCell")
        .constructor<>()
        .function("create", &TableViewCell::create)
        .method("getIdx", &TableViewCell::getIdx)
        .method("setIdx", &TableViewCell::setIdx)
        .method("reset", &TableViewCell::reset);

    // The limit TABLEVIEW_CELL_COUNT opens the table's own events to scripts, beyond the scroll
    // view's. setDelegate is bound anew so that a table gets the relay that knows cells.
    Class<TableView, ScrollView>(cc, "TableView")
        .constructor<>()
        .function("create", &createTableView,
                  countText("'create' function of TableView wrong number of arguments: %d, was expecting %d\n"))
        .method("initWithViewSize", &TableView::initWithViewSize, defaults(nullptr))
        .method("getVerticalFillOrder", &TableView::getVerticalFillOrder)
        .method("setVerticalFillOrder", &TableView::setVerticalFillOrder)
        .method("reloadData", &TableView::reloadData)
        .method("updateCellAtIndex", &TableView::updateCellAtIndex)
        .method("insertCellAtIndex", &TableView::insertCellAtIndex)
        .method("removeCellAtIndex", &TableView::removeCellAtIndex)
        .method("_updateContentSize", &TableView::_updateContentSize)
        .method("cellAtIndex", &TableView::cellAtIndex)
        .method("dequeueCell", &TableView::dequeueCell)
        .method("scrollViewDidScroll", &TableView::scrollViewDidScroll, nullable(1))
        .method("scrollViewDidZoom", &TableView::scrollViewDidZoom, nullable(1))
        .method(
            "setDelegate", [](TableView& table) { table.setDelegate(&tableDelegate); },
            countText("'setDelegate' function of TableView wrong number of arguments: %d, was expecting %d\n"))
        .method(
            "setDataSource", [](TableView& table) { table.setDataSource(&tableSource); },
            countText("'setDataSource' function of TableView wrong number of arguments: %d, was expecting %d\n"))
        .method("registerScriptHandler", &registerViewHandler<TABLEVIEW_CELL_COUNT>)
        .method("unregisterScriptHandler", &unregisterViewHandler<TABLEVIEW_CELL_COUNT>);
}

}  // namespace

void bindExtensionScrollViews(const Module& cc) {
    // ScrollView has to be bound first, as the base of TableView.
    bindScrollView(cc);
    bindTableView(cc);
}

}  // namespace engine::lua
