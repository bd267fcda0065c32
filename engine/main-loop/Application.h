#pragma once

#include <string>

#include "engine/main-loop/DisplayLink.h"

namespace engine {

/// Scripts receive the numbers.
enum class LanguageType {
    English,
    Chinese,
    French,
    Italian,
    German,
    Spanish,
    Dutch,
    Russian,
    Korean,
    Japanese,
    Hungarian,
    Portuguese,
    Arabic,
    Norwegian,
    Polish,
};

enum class TargetPlatform { Phone = 4, Tablet = 5 };

/// The one object through which the game hears of its launch, and of leaving and regaining the screen. The game
/// derives from it. Its end is also the end of the script engine and of the autorelease pools.
class Application {
public:
    /// Null while no application object exists.
    static Application* getInstance();

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Launches the game and, if that succeeds, starts the display link. Always answers 0.
    int run();

    /// The moment to call `GLView::setGLContextAttrs`, before the window opens.
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void applicationScreenSizeChanged(int /*width*/, int /*height*/) {}

    void setAnimationInterval(double seconds) { _displayLink.setAnimationInterval(seconds); }
    DisplayLink& getDisplayLink() { return _displayLink; }

    /// English for a language that has no number.
    LanguageType getCurrentLanguage() const;
    /// At most two letters.
    std::string getCurrentLanguageCode() const;
    TargetPlatform getTargetPlatform() const { return TargetPlatform::Phone; }
    bool openURL(const std::string& url) const;

private:
    DisplayLink _displayLink;
};

}  // namespace engine
