#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/foundation/Ref.h"
#include "engine/platform/Device.h"

/// Shows one web page at a time. There is no browser inside the window, so the page goes to the desktop's, where the
/// player closes it.
class WebView : public engine::Ref {
public:
    using Browser = std::function<bool(const std::string& url)>;

    static WebView* getInstance() {
        static auto* const view = new WebView(engine::Device::openURL);
        return view;
    }
    explicit WebView(Browser browser) : _browser(std::move(browser)) {}

    /// Takes the place of the page that is shown. Only web addresses are opened: the desktop would start whatever
    /// program any other kind names.
    void openURL(const std::string& url) {
        close();
        if ((url.starts_with("http://") || url.starts_with("https://")) && _browser(url)) _shownURL = url;
    }
    void close() { _shownURL.reset(); }

    const std::optional<std::string>& getShownURL() const { return _shownURL; }

private:
    Browser _browser;
    std::optional<std::string> _shownURL;
};
