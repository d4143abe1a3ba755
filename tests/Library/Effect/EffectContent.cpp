/*
 * Builds the effect templates that the effect tests play, as JSON trees written out as prefab
 * text. Small helpers each return one fragment (a curve, a clip, a component, a child node), and
 * the writer nests these into whole templates. EffectFixture runs it once per suite, before the
 * content tool bundles the folder.
 */
#include <nlohmann/json.hpp>

#include "EffectFixture.h"

namespace crisp::testing {
namespace {

using nlohmann::json;

json Linear(float from, float to) {
  // The keys are one second apart, so the rise equals the slope; with both tangents set to it the
  // curve is a straight line: 0 to 360 gives 180 at 0.5.
  const float slope = to - from;
  return {{"keys",
           {{{"time", 0}, {"value", from}, {"inTangent", slope}, {"outTangent", slope}},
            {{"time", 1}, {"value", to}, {"inTangent", slope}, {"outTangent", slope}}}}};
}

json Clip(const std::string& name, const std::string& property, float from, float to) {
  return {{"name", name},
          {"length", 1},
          {"loop", true},
          {"curves", {{{"path", ""}, {"property", property}, {"curve", Linear(from, to)}}}}};
}

json Burst(int count, float lifetime, float speed, float size, json colour) {
  // With no looping and a rate of 0, particles come only from the burst at time 0. The extra
  // braces around it make an array of one object.
  return {{"type", "ParticleSystem"},
          {"fields",
           {{"duration", 1},
            {"looping", false},
            {"startLifetime", lifetime},
            {"startSpeed", speed},
            {"startSize", size},
            {"startColor", colour},
            {"rateOverTime", 0},
            {"bursts", {{{"time", 0}, {"count", count}}}},
            {"shape", {{"shapeType", 1}, {"radius", 0.1}}}}}};
}

json Part(const std::string& name, int level) {
  return {{"name", name}, {"components", {{{"type", "EffectLOD"}, {"fields", {{"level", level}}}}}}};
}

}  // namespace

void WriteEffectContent(const ContentFolder& content) {
  const json orange = {{"r", 1}, {"g", 0.6}, {"b", 0.1}, {"a", 1}};
  const json spark = {
      {"name", "Spark"},
      {"components", {Burst(10, 2, 1, 0.3f, orange)}},
      {"children",
       {{{"name", "Spin"},
         {"components",
          {{{"type", "Animation"}, {"fields", {{"clips", {Clip("Spin", "localEulerAngles.z", 0, 360)}}}}}}}},
        {{"name", "Glow"},
         {"components", {{{"type", "Animator"}, {"fields", {{"motion", Clip("Glow", "localPosition.x", 0, 10)}}}}}}},
        {{"name", "Tail"}, {"components", {{{"type", "TrailRenderer"}}}}},
        Part("Lod0", 0),
        Part("Lod2", 2),
        Part("Lod3", 3)}}};
  content.Text("Assets/Content/Effects/Spark.prefab", spark.dump());
  json smoke = {{"name", "Smoke"},
                {"components", {Burst(0, 1, 0.5f, 0.5f, {{"r", 0.8}, {"g", 0.8}, {"b", 0.8}, {"a", 0.5}})}}};
  // The burst count is 0, so this rate alone emits. A non-const operator[] adds a missing key, so
  // a misspelt name here would leave Burst's value in force.
  smoke["components"][0]["fields"]["looping"] = true;
  smoke["components"][0]["fields"]["rateOverTime"] = 20;
  content.Text("Assets/Content/Effects/Smoke.prefab", smoke.dump());
  // Speed and size are in canvas units: at speed 20 a particle covers 15 units in 0.75 seconds.
  const json star = {{"name", "Star"},
                     {"components", {Burst(12, 5, 20, 24, {{"r", 1}, {"g", 0.9}, {"b", 0.2}, {"a", 1}})}},
                     {"children", {{{"name", "Sub"}, {"components", {Burst(3, 5, 10, 16, orange)}}}}}};
  content.Text("Assets/Content/UIEffects/Star.prefab", star.dump());
}

}  // namespace crisp::testing
