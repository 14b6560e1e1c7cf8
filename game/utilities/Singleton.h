#pragma once
// Base for scene components that exist once and are looked up on demand:
//   class Radar : public Singleton<Radar> { ... };
//   if (auto radar = Radar::Instance()) radar->Ping();
// Nothing registers itself: the first call after the held instance is gone
// searches the scene again.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

template <class T>
class Singleton : public tr::Component {
 public:
  // The held instance while it lives; otherwise the first T on an object
  // active in the hierarchy of the current scene, which is then held. Empty
  // (after a log line) when the scene has none.
  static tr::Ref<T> Instance() {
    if (!instance && tr::Scene::HasCurrent()) instance = tr::Scene::Current().FindObjectOfType<T>();
    if (!instance) tr::Log::Line("An instance of {} is needed in the scene, but there is none.", TypeName());
    return instance;
  }

 protected:
  Singleton() = default;

  static inline tr::Ref<T> instance;

 private:
  // T's readable name ("Radar" rather than the mangled one).
  static std::string TypeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
  }
};
