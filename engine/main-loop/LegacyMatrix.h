#pragma once

#include "engine/main-loop/Director.h"

// The older matrix interface, kept for scripts written against it. It always means the model-view stack.

namespace engine {

inline void kmGLPushMatrix() {
    Director::getInstance()->pushMatrix(MatrixStack::ModelView);
}

inline void kmGLPopMatrix() {
    Director::getInstance()->popMatrix(MatrixStack::ModelView);
}

inline void kmGLLoadMatrix(const Mat4& matrix) {
    Director::getInstance()->loadMatrix(MatrixStack::ModelView, matrix);
}

inline void kmGLTranslatef(float x, float y, float z) {
    Mat4 translation;
    Mat4::createTranslation(x, y, z, &translation);
    Director::getInstance()->multiplyMatrix(MatrixStack::ModelView, translation);
}

}  // namespace engine
