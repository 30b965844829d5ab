/*
 * Drives a group of steps through a one-way state: Created accepts steps, Init moves it to Running
 * or Failed, and Destroy ends it. Append files each step and notes which ones run, so a pass walks
 * only those. Init counts the steps it reaches, and Destroy uses that count to decide how far to
 * go. Init lets exceptions through, while Run and Destroy catch and report them.
 */
#include "ecs/Systems.h"

#include <exception>

#include "engine/core/Errors.h"

namespace ecs {

Systems::~Systems() { Destroy(); }

void Systems::RequireNotStarted(std::string_view what) const {
  if (m_state != State::Created) {
    throw std::logic_error("ecs: Systems::" + std::string(what) + " after Init or Destroy");
  }
}

void Systems::Append(Step step) {
  RequireNotStarted("Add");
  step.phase = m_phase;
  // The size before the push is the new step's index; an index stays valid when m_steps grows,
  // unlike a pointer.
  if (step.run != nullptr) m_runSteps.push_back(m_steps.size());
  m_steps.push_back(std::move(step));
}

namespace {
// "Client::PlayerMoveSystem" -> "PlayerMoveSystem"; "OneFrame<Client::X>" -> "OneFrame<X>".
std::string WithoutNamespaces(std::string_view name) {
  // For "OneFrame<Client::X>", wordStart is 9 after '<', so "::" cuts "Client" off and X follows
  // "OneFrame<".
  std::string out;
  size_t wordStart = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      out.resize(wordStart);
      ++i;
      continue;
    }
    out.push_back(name[i]);
    if (name[i] == '<' || name[i] == ',' || name[i] == ' ') wordStart = out.size();
  }
  return out;
}
}  // namespace

std::vector<Systems::StepInfo> Systems::Steps() const {
  std::vector<StepInfo> steps;
  steps.reserve(m_steps.size());
  for (const Step& step : m_steps)
    steps.push_back(StepInfo{WithoutNamespaces(step.name), step.phase});
  return steps;
}

void Systems::Init() {
  RequireNotStarted("Init");
  m_state = State::Initialising;
  try {
    for (Step& step : m_steps) {
      Injector injector(m_world, m_objects, step.name);
      step.system->InjectFields(injector);
    }
    for (Step& step : m_steps) {
      // Counted before the call, so a step whose Init throws still gets its destroy step; when
      // injection throws, the count stays 0.
      ++m_initReached;
      if (step.init != nullptr) step.init->Init();
    }
  } catch (...) {
    m_state = State::Failed;
    throw;
  }
  m_state = State::Running;
}

bool Systems::Run() {
  if (m_state != State::Running) return false;
  const Step* current = nullptr;
  try {
    for (size_t i : m_runSteps) {
      // Set before the call so that the handlers can name the step that threw.
      current = &m_steps[i];
      current->run->Run();
    }
    return true;
  } catch (const std::exception& e) {
    engine::ReportRuntimeError(current->name + "::Run", e.what());
  } catch (...) {
    engine::ReportRuntimeError(current->name + "::Run", "unknown exception");
  }
  return false;
}

void Systems::Destroy() {
  const State previous = m_state;
  if (previous == State::Destroyed) return;
  // Set before any step is called, so a destroy step that calls Destroy again returns at once.
  m_state = State::Destroyed;
  if (previous == State::Created) return;
  // Teardown must reach every step: a failing destroy step is reported and the next one still runs.
  for (size_t i = 0; i < m_initReached && i < m_steps.size(); ++i) {
    Step& step = m_steps[i];
    if (step.destroy == nullptr) continue;
    try {
      step.destroy->Destroy();
    } catch (const std::exception& e) {
      engine::ReportRuntimeError(step.name + "::Destroy", e.what());
    } catch (...) {
      engine::ReportRuntimeError(step.name + "::Destroy", "unknown exception");
    }
  }
}

}  // namespace ecs
