/*
 * Declares the easing actions, which wrap an inner action and bend its progress. The shared bases
 * come first and carry the accessors: the rate, the elastic period and the inner action. The
 * concrete eases then hang under them, mostly three at a time through bindCurve, and inherit those
 * accessors in Lua.
 */
#include "engine/actions/easing/EaseActions.h"
#include "engine/scripting/modules/actions/Bindings.h"

namespace engine::lua {
namespace {

/// Declares the three eases of one curve: <name>In, <name>Out and <name>InOut.
template <class In, class Out, class InOut, class Base = ActionEase>
void bindCurve(const Module& cc, const std::string& name) {
    // The joined name is a temporary that dies at the end of its statement, so the pointer from
    // c_str must be used up within the bindAction call.
    bindAction<In, Base>(cc, (name + "In").c_str());
    bindAction<Out, Base>(cc, (name + "Out").c_str());
    bindAction<InOut, Base>(cc, (name + "InOut").c_str());
}

// Declares one elastic ease, whose period may be left out: create(action) then uses
// kDefaultElasticPeriod. bindAction can't do this, as it binds create without defaults. A wrong
// count is reported as if two arguments were required, although one is enough.
template <class Ease>
void bindElastic(const Module& cc, const char* name) {
    Class<Ease, EaseElastic>(cc, name).functionOverloads("create", reportedCount(2),
                                                         formOf(&Ease::create, defaults(kDefaultElasticPeriod)));
}

}  // namespace

void bindEaseActions(const Module& cc) {
    Class<ActionEase, ActionInterval>(cc, "ActionEase").method("getInnerAction", &ActionEase::getInnerAction);
    Class<EaseRateAction, ActionEase>(cc, "EaseRateAction")
        .method("getRate", &EaseRateAction::getRate)
        .method("setRate", &EaseRateAction::setRate);
    Class<EaseElastic, ActionEase>(cc, "EaseElastic")
        .method("getPeriod", &EaseElastic::getPeriod)
        .method("setPeriod", &EaseElastic::setPeriod);
    Class<EaseBounce, ActionEase>(cc, "EaseBounce");

    // Only this family names EaseRateAction as its base, which gives EaseIn, EaseOut and EaseInOut
    // their getRate and setRate. The name "Ease" is a prefix here, not a class.
    bindCurve<EaseIn, EaseOut, EaseInOut, EaseRateAction>(cc, "Ease");
    bindCurve<EaseBounceIn, EaseBounceOut, EaseBounceInOut, EaseBounce>(cc, "EaseBounce");
    bindCurve<EaseExponentialIn, EaseExponentialOut, EaseExponentialInOut>(cc, "EaseExponential");
    bindCurve<EaseSineIn, EaseSineOut, EaseSineInOut>(cc, "EaseSine");
    bindCurve<EaseBackIn, EaseBackOut, EaseBackInOut>(cc, "EaseBack");
    bindCurve<EaseQuadraticActionIn, EaseQuadraticActionOut, EaseQuadraticActionInOut>(cc, "EaseQuadraticAction");
    bindCurve<EaseCubicActionIn, EaseCubicActionOut, EaseCubicActionInOut>(cc, "EaseCubicAction");
    bindCurve<EaseQuarticActionIn, EaseQuarticActionOut, EaseQuarticActionInOut>(cc, "EaseQuarticAction");
    bindCurve<EaseQuinticActionIn, EaseQuinticActionOut, EaseQuinticActionInOut>(cc, "EaseQuinticAction");
    bindCurve<EaseCircleActionIn, EaseCircleActionOut, EaseCircleActionInOut>(cc, "EaseCircleAction");
    bindElastic<EaseElasticIn>(cc, "EaseElasticIn");
    bindElastic<EaseElasticOut>(cc, "EaseElasticOut");
    bindElastic<EaseElasticInOut>(cc, "EaseElasticInOut");
    // Scripts look the setter up by this exact string, so its spelling is part of the Lua
    // interface.
    bindAction<EaseBezierAction, ActionEase>(cc, "EaseBezierAction")
        .method("setBezierParamer", &EaseBezierAction::setBezierParamer);
}

}  // namespace engine::lua
