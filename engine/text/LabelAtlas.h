#pragma once

#include <string>

#include "engine/scene/sprites/AtlasNode.h"
#include "engine/text/LabelProtocol.h"

namespace engine {

/// One line of text from a character map, a cell for each byte: the cheapest label, for digits and scores.
class LabelAtlas : public AtlasNode, public LabelProtocol {
public:
    /// A label that shows nothing until it is initialised.
    static LabelAtlas* create();
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                              int startCharMap);
    static LabelAtlas* create(const std::string& text, const std::string& plistFile);

    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                        int startCharMap);
    bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    bool initWithString(const std::string& text, const std::string& plistFile);

    void setString(const std::string& text) override;
    const std::string& getString() const override { return _string; }
    void updateAtlasValues() override;
    std::string getDescription() const override;

protected:
    void updateColor() override;

private:
    std::string _string;
    int _mapStartChar = 0;
};

}  // namespace engine
