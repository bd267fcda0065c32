/*
 * Shows one of three images under a title, and works out their sizes, scales and press effects.
 * Loading an image, switching the slicing or resizing the button marks faces as unfitted;
 * `fitRenderers` then gives each of those its scale and place, and the looks build their zooms on
 * that stored scale. Size also flows the other way: a button that ignores the size asked for takes
 * that of its image or title, and one with unify size, unless sliced, takes the larger of both
 * along each axis.
 */
#include "engine/ui/controls/Button.h"

#include <algorithm>

#include "engine/actions/TransformActions.h"

namespace engine::ui {
namespace {

// In seconds. It applies to buttons with a pressed image; the others change scale at once.
constexpr float kZoomDuration = 0.05f;

}  // namespace

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureType type) {
    return makeInitialized<Button>([&](Button& button) { return button.init(normal, pressed, disabled, type); });
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureType type) {
    if (!init()) return false;
    loadTextures(normal, pressed, disabled, type);
    return true;
}

void Button::createRenderers() {
    for (Face* face : {&_normal, &_pressed, &_disabled}) {
        // The images lie at -2 and the title at -1, so the title is drawn over them. All three are
        // added whether loaded or not, and a look then only switches their visibility.
        addProtectedChild(face->node, -2, kNoTag);
    }
    // With its anchor in the middle, the title is centred by one `setPosition` and zooms about its
    // own centre.
    _title->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    addProtectedChild(_title, -1, kNoTag);
}

// Images

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureType type) {
    load(_normal, normal, type);
    load(_pressed, pressed, type);
    load(_disabled, disabled, type);
}

void Button::load(Face& face, const std::string& name, TextureType type) {
    if (!face.loadIfNew(name, type)) return;
    // Taken straight after loading, because a later fit may give the image another content size.
    // Trimming of insets, stretching and the natural size rely on this value.
    face.textureSize = face->getContentSize();
    face.fitted = false;
    requestFit();
    reapplyColorAndOpacity();
    // The normal image alone decides the button's size. A sliced button with unify size keeps its
    // custom size, so there even that image must not change it.
    if (&face == &_normal && !(_unifySize && _scale9Enabled)) applyRendererSize(getVirtualRendererSize());
}

void Button::setCapInsets(const Rect& insets) {
    for (Face* face : {&_normal, &_pressed, &_disabled}) {
        setCapInsets(*face, insets);
    }
}

void Button::setCapInsets(Face& face, const Rect& insets) {
    Rect& kept = face.capInsets = insets;
    // `kept` refers to the stored insets, so the trimming is permanent. For a 20 by 40 image and
    // an inset rectangle at (8, 8) sized 30 by 10, 20 < 30 clears x and width, while y stays 8 and
    // height 10.
    if (face.textureSize.width < kept.size.width) kept.origin.x = kept.size.width = 0;
    if (face.textureSize.height < kept.size.height) kept.origin.y = kept.size.height = 0;
    if (_scale9Enabled) face->setCapInsets(kept);
}

void Button::setScale9Enabled(bool enabled) {
    if (enabled == _scale9Enabled) return;
    SlicedWidget::setScale9Enabled(enabled);
    // A press shows as a grey tint on a sliced button and as a zoom on a plain one, so the look is
    // asked for again after the switch.
    _brightStyle = BrightStyle::None;
    setBright(_bright);
}

void Button::switchImages() {
    for (Face* face : {&_normal, &_pressed, &_disabled}) {
        face->node->setScale9Enabled(_scale9Enabled);
        // Hands the stored insets to the image again, since `setCapInsets` only stores them while
        // slicing is off.
        setCapInsets(*face, face->capInsets);
        face->fitted = false;
    }
}

// Title

void Button::setTitleText(const std::string& text) {
    if (text == getTitleText()) return;
    _title->setString(text);
    updateSize();
}

void Button::setTitleFontName(const std::string& name) {
    _font.setName(*_title, name);
    if (_font.type == FontType::System) _title->setSystemFontSize(getTitleFontSize());
    updateSize();
}

void Button::setTitleFontSize(float size) {
    _font.setSize(*_title, size);
    updateSize();
}

// Size

Size Button::getNormalSize() const {
    const Size& title = _title->getContentSize();
    const Size& image = _normal->getContentSize();
    // The axes are taken separately: a 120 by 20 title over an 80 by 50 image gives 120 by 50.
    return {std::max(title.width, image.width), std::max(title.height, image.height)};
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
    // With unify size the flag is not stored; the call just works the size out again.
    if (_unifySize) return updateSize();
    SlicedWidget::ignoreContentAdaptWithSize(ignore);
}

void Button::updateSize() {
    if (_unifySize) {
        // Past the widget's setter, which would take this for the custom size.
        ProtectedNode::setContentSize(_scale9Enabled ? _customSize : getNormalSize());
        // Called by hand, as otherwise the title would stay off centre and the faces would keep
        // their old fit.
        onContentSizeChanged();
    } else if (_ignoreSize) {
        setContentSize(getVirtualRendererSize());
    }
}

Node* Button::getVirtualRenderer() {
    if (!_bright) return _disabled.node;
    if (_brightStyle == BrightStyle::Normal) return _normal.node;
    return _brightStyle == BrightStyle::Highlight ? _pressed.node.get() : nullptr;
}

Size Button::getVirtualRendererSize() const {
    if (_unifySize) return getNormalSize();
    // `textureSize` is used and not the content size, which fitting may have changed. The title
    // counts only when it has text and no normal image is loaded.
    return _normal.isLoaded() || getTitleText().empty() ? _normal.textureSize : _title->getContentSize();
}

void Button::onContentSizeChanged() {
    SlicedWidget::onContentSizeChanged();
    _title->setPosition(middleOf(_contentSize));
    _normal.fitted = _pressed.fitted = _disabled.fitted = false;
}

void Button::fitRenderers() {
    for (Face* face : {&_normal, &_pressed, &_disabled}) {
        // Fitting resets the scale, so faces that are still fitted are left out and keep any zoom
        // in progress.
        if (!face->fitted) fit(*face);
    }
}

void Button::fit(Face& face) {
    face.fitted = true;
    const bool natural = _ignoreSize && !_unifySize;
    if (natural || _scale9Enabled) {
        // A sliced image reaches the size through its preferred size and stays at scale 1, which
        // keeps its corners undistorted.
        if (!natural) face->setPreferredSize(_contentSize);
        face->setScale(1);
    } else if (!stretch(*face.node, face.textureSize, _contentSize)) {
        return;
    }
    // Kept as the base for zooms. Adding to the current scale instead would make repeated presses
    // pile up.
    face.scale = {face->getScaleX(), face->getScaleY()};
    face->setPosition(middleOf(_contentSize));
}

// Looks

void Button::showOnly(const Face& shown) {
    for (Face* face : {&_normal, &_pressed, &_disabled}) {
        face->node->setVisible(face == &shown);
    }
}

void Button::showNormalState() {
    showOnly(_normal);
    if (_pressed.isLoaded()) {
        if (!_pressedActionEnabled) return;
        zoomSmoothly(_normal, _pressed, 0);
        // The hidden pressed image goes back to its resting scale, from which the next press
        // grows. `zoomSmoothly` has stopped its actions by now, so none overwrites this.
        _pressed->setScale(_pressed.scale.x, _pressed.scale.y);
    } else if (_scale9Enabled) {
        _normal->setColor(Color3B::WHITE);
    } else {
        zoomAtOnce(0);
    }
}

void Button::showPressedState() {
    showOnly(_pressed);
    if (_pressed.isLoaded()) {
        if (!_pressedActionEnabled) return;
        zoomSmoothly(_pressed, _normal, _zoomScale);
        // The hidden normal image takes the scale the pressed one is growing to, so a release
        // starts shrinking from there.
        _normal->setScale(_pressed.scale.x + _zoomScale, _pressed.scale.y + _zoomScale);
        return;
    }
    // `showOnly` has just hidden the normal image, which must stand in for the pressed one that is
    // not loaded.
    _normal->setVisible(true);
    if (_scale9Enabled) return _normal->setColor(Color3B::GRAY);
    zoomAtOnce(_zoomScale);
}

void Button::showDisabledState() {
    showOnly(_disabled);
    _normal->setScale(_normal.scale.x, _normal.scale.y);
    _pressed->setScale(_pressed.scale.x, _pressed.scale.y);
}

// Without unify size the title takes on the scale of a stretched image; screens are designed around that.
Vec2 Button::titleScale(const Face& face, float zoom) const {
    // A face scaled 2 by 1.5 with a zoom of 0.1 gives the title 2.1 by 1.6; with unify size it
    // gets 1.1 by 1.1.
    return (_unifySize ? Vec2(1, 1) : face.scale) + Vec2(zoom, zoom);
}

void Button::zoomSmoothly(Face& shown, Face& hidden, float zoom) {
    hidden->stopAllActions();
    shown->stopAllActions();
    shown->runAction(ScaleTo::create(kZoomDuration, shown.scale.x + zoom, shown.scale.y + zoom));
    const Vec2 scale = titleScale(shown, zoom);
    _title->stopAllActions();
    _title->runAction(ScaleTo::create(kZoomDuration, scale.x, scale.y));
}

void Button::zoomAtOnce(float zoom) {
    _normal->stopAllActions();
    _normal->setScale(_normal.scale.x + zoom, _normal.scale.y + zoom);
    const Vec2 scale = titleScale(_normal, zoom);
    _title->stopAllActions();
    _title->setScaleX(scale.x);
    _title->setScaleY(scale.y);
}

void Button::copyClassProperties(Widget* model) {
    const auto* other = dynamic_cast<Button*>(model);
    if (!other) return;
    // Slicing comes first, as `load` and `setCapInsets` below act differently on a sliced button.
    copySlicing(*other);
    for (const auto face : {&Button::_normal, &Button::_pressed, &Button::_disabled}) {
        load(this->*face, (other->*face).name, (other->*face).type);
        // Must follow the load: insets are trimmed against the texture size, and would be cleared
        // against one that is still empty.
        setCapInsets(this->*face, (other->*face).capInsets);
    }
    setTitleText(other->getTitleText());
    setTitleFontName(other->getTitleFontName());
    setTitleFontSize(other->getTitleFontSize());
    setTitleColor(other->getTitleColor());
    _pressedActionEnabled = other->_pressedActionEnabled;
    _zoomScale = other->_zoomScale;
}

}  // namespace engine::ui
