#pragma once
// Runtime for interactive vector animations (the assistant mascot's file). The application draws a built-in figure
// whenever this runtime yields no file, so a runtime that cannot decode a format returns none.

#include "engine/Plugin.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <memory>

namespace tinctoria::engine {

// A running animation of one artboard; its state machine plays only while active.
class TINCTORIA_ENGINE_EXPORT VectorAnimationController {
public:
    virtual ~VectorAnimationController() = default;
    virtual void setActive(bool active) = 0;
    virtual bool isActive() const = 0;
    // A view showing the animation, scaled to fit and centred; owned by the caller.
    virtual QWidget* createView(QWidget* parent) = 0;
};

class TINCTORIA_ENGINE_EXPORT VectorAnimationFile {
public:
    virtual ~VectorAnimationFile() = default;
    // None when the file has no artboard of that name or the artboard has no default state machine.
    virtual std::unique_ptr<VectorAnimationController> controllerForArtboard(const QString& artboard) = 0;
};

class TINCTORIA_ENGINE_EXPORT VectorAnimation : public Plugin {
public:
    // None when the bytes are not an animation file this runtime can play.
    virtual std::unique_ptr<VectorAnimationFile> decode(const QByteArray& bytes) = 0;
};

} // namespace tinctoria::engine
