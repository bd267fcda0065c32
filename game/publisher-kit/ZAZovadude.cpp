/*
 * Keeps a launch flag and a count of activations, which the launch event sets back to 0, and
 * answers every URL with false.
 */
#include "game/publisher-kit/ZAZovadude.h"

namespace {

bool launched = false;
int activationCount = 0;

}  // namespace

void ZAZovadude::initEventWhendidFinishLaunching() {
    launched = true;
    activationCount = 0;
}

void ZAZovadude::initEventWhenDidBecomeActive() {
    ++activationCount;
}

bool ZAZovadude::applicationForZAZovadude(const std::string& /*url*/) {
    return false;
}

bool ZAZovadude::hasLaunched() {
    return launched;
}

int ZAZovadude::getActivationCount() {
    return activationCount;
}
