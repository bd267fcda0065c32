#include "engine/console/EngineCommands.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/console/Console.h"
#include "engine/foundation/Configuration.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/NumberCast.h"
#include "engine/foundation/NumberText.h"
#include "engine/foundation/StringUtils.h"
#include "engine/foundation/Version.h"
#include "engine/main-loop/Director.h"
#include "engine/main-loop/GLView.h"
#include "engine/renderer/textures/TextureCache.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

using std::string;

/// Beyond any screen; bounds the number of moves in a swipe.
constexpr float kMaxCoordinate = 16384;
constexpr std::size_t kMaxFormattedReply = 16385;

Director& director() {
    return *Director::getInstance();
}

/// A report has a prompt before it as well as after it; existing clients count them.
string asReport(const string& text) {
    return string(ConsoleServer::kPrompt) + text;
}

string unsupportedFlushArgument(const string& argument) {
    return "Unsupported argument: '" + argument + "'. Supported arguments: 'flush' or nothing";
}

string config(const string&) {
    return asReport(Configuration::getInstance()->getInfo().substr(0, kMaxFormattedReply));
}

string steerDirector(const string& argument) {
    if (argument == "help" || argument == "-h") {
        return "available director directives:\n"
               "\tpause, pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption\n"
               "\tend, exit this app.\n"
               "\tresume, resume all scheduled timers\n"
               "\tstop, Stops the animation. Nothing will be drawn.\n"
               "\tstart, Restart the animation again, Call this function only if [director stop] was called earlier\n";
    }
    if (argument == "pause") director().pause();
    if (argument == "resume") director().resume();
    if (argument == "stop") director().stopAnimation();
    if (argument == "start") director().startAnimation();
    if (argument == "end") director().end();
    return "";
}

string describeFileSearch(const FileUtils& files) {
    std::ostringstream text;
    text << "\nSearch Paths:\n";
    for (const string& path : files.getSearchPaths()) {
        text << path << '\n';
    }
    text << "\nResolution Order:\n";
    for (const string& folder : files.getSearchResolutionsOrder()) {
        text << folder << '\n';
    }
    text << "\nWriteble Path:\n" << files.getWritablePath() << "\n\nFull Path Cache:\n";
    for (const auto& [name, path] : files.getFullPathCache()) {
        text << name << " -> " << path << '\n';
    }
    return text.str();
}

string fileUtils(const string& argument) {
    if (argument.empty()) return asReport(describeFileSearch(*FileUtils::getInstance()));
    if (argument != "flush") return unsupportedFlushArgument(argument);
    FileUtils::getInstance()->purgeCachedEntries();
    return "";
}

string texture(const string& argument) {
    TextureCache* cache = director().getTextureCache();
    if (argument.empty()) return asReport(cache->getCachedTextureInfo().substr(0, kMaxFormattedReply));
    if (argument != "flush") return unsupportedFlushArgument(argument);
    cache->removeAllTextures();
    return "";
}

string fps(const string& argument) {
    if (argument != "on" && argument != "off") return director().isDisplayStats() ? "FPS is: on\n" : "FPS is: off\n";
    director().setDisplayStats(argument == "on");
    return "";
}

const char* nameOf(Director::Projection projection) {
    switch (projection) {
        case Director::Projection::Orthographic: return "2d";
        case Director::Projection::Perspective: return "3d";
        case Director::Projection::Custom: return "custom";
    }
    return "unknown";
}

string projection(const string& argument) {
    if (argument.empty()) return StringUtils::format("Current projection: %s\n", nameOf(director().getProjection()));
    if (argument != "2d" && argument != "3d") {
        return "Unsupported argument: '" + argument + "'. Supported arguments: '2d' or '3d'\n";
    }
    director().setProjection(argument == "2d" ? Director::Projection::Orthographic : Director::Projection::Perspective);
    return "";
}

string describeResolution(const GLView& view) {
    const auto by = [](float x, float y) {
        return StringUtils::format("%d x %d", numberCast<int>(x), numberCast<int>(y));
    };
    const auto extent = [&](const Size& size) { return by(size.width, size.height); };
    const Rect visible = view.getVisibleRect();

    std::ostringstream text;
    text << "Window Size:\n"
         << '\t' << extent(director().getWinSize()) << " (points)\n"
         << '\t' << extent(director().getWinSizeInPixels()) << " (pixels)\n"
         << '\t' << extent(view.getDesignResolutionSize()) << " (design resolution)\n"
         << "Resolution Policy: " << static_cast<int>(view.getResolutionPolicy()) << '\n'
         << "Visible Rect:\n"
         << "\torigin: " << by(visible.origin.x, visible.origin.y) << '\n'
         << "\tsize: " << extent(visible.size) << '\n';
    return text.str();
}

string resolution(const string& arguments) {
    GLView* view = director().getOpenGLView();
    if (!view) return "";
    if (arguments.empty()) return describeResolution(*view);

    int width = 0, height = 0, policy = 0;
    std::istringstream numbers(arguments);
    if (numbers >> width >> height >> policy && width > 0 && height > 0 && policy >= 0 &&
        policy < static_cast<int>(ResolutionPolicy::UNSET)) {
        view->setDesignResolutionSize(width, height, static_cast<ResolutionPolicy>(policy));
    }
    return "";
}

int describeSubtree(const Node& node, std::size_t depth, string& text) {
    text += string(depth, '-') + " " + node.getDescription() + "\n";
    int count = 1;
    for (const Node* child : node.getChildren()) {
        count += describeSubtree(*child, depth + 1, text);
    }
    return count;
}

string sceneGraph(const string&) {
    string text = "\n";
    const Scene* scene = director().getRunningScene();
    const int count = scene ? describeSubtree(*scene, 0, text) : 0;
    return asReport(text + StringUtils::format("Total Nodes: %d\n", count));
}

std::optional<float> readCoordinate(const string& word) {
    float value = 0;
    std::istringstream stream(word);
    if (!(stream >> std::noskipws >> value) || !stream.eof() || std::abs(value) > kMaxCoordinate) return std::nullopt;
    return static_cast<float>(utils::atof(word.c_str()));
}

/// Moves by one pixel of the longer axis at a time.
void swipe(GLView& view, const Vec2& from, const Vec2& to) {
    // Far from the ids of real fingers.
    static std::intptr_t lastId = 1 << 30;
    const auto fingerAt = [id = ++lastId](const Vec2& point) { return std::array{Finger{id, point.x, point.y}}; };

    view.handleTouchesBegin(fingerAt(from));
    const float length = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    for (int covered = 1; covered < length; ++covered) {
        view.handleTouchesMove(fingerAt(from + (to - from) / length * covered));
    }
    view.handleTouchesEnd(fingerAt(to));
}

string touch(const string& arguments) {
    if (arguments == "help" || arguments == "-h") {
        return "available touch directives:\n"
               "\ttap x y: simulate touch tap at (x,y)\n"
               "\tswipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).\n";
    }
    const std::vector<string> words = splitAtSpaces(arguments);
    if (words.empty() || (words[0] != "tap" && words[0] != "swipe")) return "";

    std::vector<float> numbers;
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (const auto number = readCoordinate(words[i])) numbers.push_back(*number);
    }
    const std::size_t count = words[0] == "tap" ? 2 : 4;
    if (numbers.size() != count || words.size() != count + 1) return "touch: invalid arguments.\n";

    if (const RefPtr<GLView> view = director().getOpenGLView()) {
        swipe(*view, {numbers[0], numbers[1]}, {numbers[count - 2], numbers[count - 1]});
    }
    return "";
}

string version(const string&) {
    return string(engineVersion()) + "\n";
}

constexpr struct {
    const char* name;
    string (*reply)(const string& arguments);
    const char* help;
} kCommands[] = {
    {"config", config, "Print the Configuration object"},
    {"director", steerDirector, "director commands, type -h or [director help] to list supported directives"},
    {"fileutils", fileUtils, "Flush or print the FileUtils info. Args: [flush | ] "},
    {"fps", fps, "Turn on / off the FPS. Args: [on | off] "},
    {"projection", projection, "Change or print the current projection. Args: [2d | 3d]"},
    {"resolution", resolution, "Change or print the window resolution. Args: [width height resolution_policy | ]"},
    {"scenegraph", sceneGraph, "Print the scene graph"},
    {"texture", texture, "Flush or print the TextureCache info. Args: [flush | ] "},
    {"touch", touch, "simulate touch event via console, type -h or [touch help] to list supported directives"},
    {"version", version, "print version string "},
};

}  // namespace

void addEngineCommands(Console& console) {
    for (const auto& [name, reply, help] : kCommands) {
        console.addCommand({name, help, [&console, reply = reply](int client, const string& arguments) {
                                console.send(client, reply(arguments));
                            }});
    }
}

}  // namespace engine
