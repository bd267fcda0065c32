#pragma once

#include "engine/assets-update/AssetsManagerEx.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventListenerCustom.h"

namespace engine::extension {

/// A report of one manager, which it keeps alive meanwhile.
class EventAssetsManagerEx : public EventCustom {
public:
    using EventCode = UpdateReport::Code;

    EventAssetsManagerEx(AssetsManagerEx& manager, UpdateReport report);

    AssetsManagerEx* getAssetsManagerEx() const { return _manager; }
    EventCode getEventCode() const { return _report.code; }
    const std::string& getAssetId() const { return _report.assetId; }
    const std::string& getMessage() const { return _report.message; }
    int getCURLECode() const { return _report.transfer.easyCode; }
    int getCURLMCode() const { return _report.transfer.multiCode; }
    /// Also counts the part of a file that is under way.
    float getPercent() const { return _report.percent; }
    float getPercentByFile() const { return _report.percentByFile; }

private:
    RefPtr<AssetsManagerEx> _manager;
    UpdateReport _report;
};

/// Hears the events of one manager, once it has been added to the dispatcher.
class EventListenerAssetsManagerEx : public EventListenerCustom {
public:
    /// Null without a manager or a callback.
    static EventListenerAssetsManagerEx* create(const AssetsManagerEx* manager,
                                                std::function<void(EventAssetsManagerEx*)> callback);
};

}  // namespace engine::extension
