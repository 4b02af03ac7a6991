/*
 * Resolves the ONNX Runtime function table once and offers typed access to it, conversion of
 * statuses into errors, and one shared environment. process_env looks the table up through try_api
 * and reports a missing version as an error. It should succeed before api is used, because api
 * dereferences the table without a check.
 */
#include "ml_adaptive/ort_api.hpp"

#include <mutex>

namespace korvane::ort {
namespace {

using AnyFn = void (*)();

// The table is an array of function pointers; slot n sits at index n.
template <class F>
void bind(F& field, const AnyFn* table, size_t slot) {
  // The cast accepts any pairing, so the slot number and the field's function type must be kept in
  // agreement by hand.
  field = reinterpret_cast<F>(table[slot]);
}

std::optional<Api> load_api() {
  const void* raw = OrtGetApiBase()->GetApi(kApiVersion);
  if (raw == nullptr) return std::nullopt;
  const auto* t = static_cast<const AnyFn*>(raw);
  Api a{};
  bind(a.CreateStatus, t, 0);
  bind(a.GetErrorCode, t, 1);
  bind(a.GetErrorMessage, t, 2);
  bind(a.CreateEnv, t, 3);
  bind(a.CreateSession, t, 7);
  bind(a.Run, t, 9);
  bind(a.CreateSessionOptions, t, 10);
  bind(a.SetSessionGraphOptimizationLevel, t, 23);
  bind(a.SessionGetOutputCount, t, 31);
  bind(a.SessionGetOutputName, t, 37);
  bind(a.CreateTensorWithDataAsOrtValue, t, 49);
  bind(a.IsTensor, t, 50);
  bind(a.GetTensorMutableData, t, 51);
  bind(a.GetTensorElementType, t, 60);
  bind(a.GetDimensionsCount, t, 61);
  bind(a.GetDimensions, t, 62);
  bind(a.GetTensorTypeAndShape, t, 65);
  bind(a.CreateCpuMemoryInfo, t, 69);
  bind(a.AllocatorFree, t, 76);
  bind(a.GetAllocatorWithDefaultOptions, t, 78);
  bind(a.ReleaseEnv, t, 92);
  bind(a.ReleaseStatus, t, 93);
  bind(a.ReleaseMemoryInfo, t, 94);
  bind(a.ReleaseSession, t, 95);
  bind(a.ReleaseValue, t, 96);
  bind(a.ReleaseTensorTypeAndShapeInfo, t, 99);
  bind(a.ReleaseSessionOptions, t, 100);
  return a;
}

const std::optional<Api>& table() {
  // Initialized once, even with several threads; a failed load is remembered as well.
  static const std::optional<Api> a = load_api();
  return a;
}

}  // namespace

const char* version_string() {
  return OrtGetApiBase()->GetVersionString();
}

const Api* try_api() {
  const auto& a = table();
  return a ? &*a : nullptr;
}

const Api& api() {
  return *table();
}

std::optional<Failure> take_status(Status* s) {
  if (s == nullptr) return std::nullopt;
  // The message belongs to the status, so it is copied into the Failure before owned releases it
  // on return.
  Owned<Status> owned(s);
  const char* msg = api().GetErrorMessage(s);
  return Failure{api().GetErrorCode(s), msg ? msg : ""};
}

Result<std::shared_ptr<Env>, std::string> process_env() {
  static std::mutex mu;
  static std::shared_ptr<Env> env;
  std::lock_guard lock(mu);
  // The static pointer keeps the environment alive between sessions. After a failure it is still
  // empty, so the next call tries again.
  if (env) return env;
  const Api* a = try_api();
  if (a == nullptr) return err(std::string("ONNX Runtime ") + version_string() + " does not offer API version 22");
  Env* raw = nullptr;
  if (auto f = take_status(a->CreateEnv(kLogWarning, "korvane", &raw))) return err(std::move(f->message));
  env = std::shared_ptr<Env>(raw, Release{});
  return env;
}

}  // namespace korvane::ort
