#pragma once

#include <string>

#include "engine/menus/MenuItem.h"

namespace engine {

class SpriteFrame;

/// An item with an image for each state. The normal image gives it its size, and stands in for a missing one.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  MenuCallback callback = nullptr);

    bool initWithImages(Node* normal, Node* selected, Node* disabled, MenuCallback callback);

    // The images are children with the tags 1, 2 and 3. Each setter ignores what `getNormalImage` answers, null too

    Node* getNormalImage() const { return faceIn(_normalImage); }
    void setNormalImage(Node* image);
    Node* getSelectedImage() const { return faceIn(_selectedImage); }
    void setSelectedImage(Node* image);
    Node* getDisabledImage() const { return faceIn(_disabledImage); }
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    virtual void refreshImageVisibility();

private:
    void setImage(WeakRef<Node>& slot, Node* image, int tag);
    /// Hides the other images. Null stands for the normal one.
    void show(Node* image);

    WeakRef<Node> _normalImage;
    WeakRef<Node> _selectedImage;
    WeakRef<Node> _disabledImage;
};

/// A sprite item made from files or sprite frames. An empty name, or a file that does not load, gives no image.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create() { return makeInitialized<MenuItemImage>(); }
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled = "", MenuCallback callback = nullptr);

    bool init() override { return initWithImageFiles("", "", "", nullptr); }
    bool initWithImageFiles(const std::string& normal, const std::string& selected, const std::string& disabled,
                            MenuCallback callback);

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);
};

}  // namespace engine
