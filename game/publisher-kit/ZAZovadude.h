#pragma once

#include <string>

/// Where the application tells the publisher's kit of its launch, of becoming active and of URLs sent to it. The kit
/// has no accounts, purchases or reports here, so it only keeps count.
class ZAZovadude {
public:
    ZAZovadude() = delete;

    /// Comes once the view exists, before the game starts.
    static void initEventWhendidFinishLaunching();
    /// Comes after the launch and after each return to the foreground, before the Director resumes.
    static void initEventWhenDidBecomeActive();
    /// Answers whether the URL was a login's reply, which without logins it never is.
    static bool applicationForZAZovadude(const std::string& url);

    static bool hasLaunched();
    /// How often the application has become active since its launch.
    static int getActivationCount();
};
