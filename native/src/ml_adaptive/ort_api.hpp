#pragma once
// Our own view of the ONNX Runtime C function table (API version 22): only the
// slots this program calls, found by their fixed index in the table, plus RAII
// owners for every runtime object.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/result.hpp"

extern "C" {
// The library's one entry point: two function pointers, in this order.
struct OrtApiBase {
  const void* (*GetApi)(uint32_t version);  // the function table, or null
  const char* (*GetVersionString)();
};
const OrtApiBase* OrtGetApiBase();
}

namespace korvane::ort {

// Opaque runtime objects.
struct Env;
struct Status;
struct Session;
struct SessionOptions;
struct RunOptions;
struct Value;
struct MemoryInfo;
struct TensorTypeAndShapeInfo;
struct Allocator;

// Model paths are narrow (UTF-8) text except on Windows, where they are UTF-16.
using PathChar = std::filesystem::path::value_type;

inline constexpr uint32_t kApiVersion = 22;

// OrtErrorCode
inline constexpr int kErrorFail = 1;
inline constexpr int kErrorNoSuchFile = 3;
// OrtLoggingLevel
inline constexpr int kLogWarning = 2;
// GraphOptimizationLevel
inline constexpr int kEnableAll = 99;
// OrtAllocatorType / OrtMemType
inline constexpr int kDeviceAllocator = 0;
inline constexpr int kMemTypeDefault = 0;
// ONNXTensorElementDataType
inline constexpr int kFloat = 1;
inline constexpr int kInt64 = 7;

// The slots we call, typed. Each comment gives the slot index.
struct Api {
  Status* (*CreateStatus)(int code, const char* message);                                            // 0
  int (*GetErrorCode)(const Status*);                                                                // 1
  const char* (*GetErrorMessage)(const Status*);                                                     // 2
  Status* (*CreateEnv)(int logging_level, const char* log_id, Env** out);                            // 3
  Status* (*CreateSession)(const Env*, const PathChar* path, const SessionOptions*, Session** out);  // 7
  Status* (*Run)(Session*, const RunOptions*, const char* const* input_names, const Value* const* inputs,
                 size_t input_count, const char* const* output_names, size_t output_count,
                 Value** outputs);                                                        // 9
  Status* (*CreateSessionOptions)(SessionOptions** out);                                  // 10
  Status* (*SetSessionGraphOptimizationLevel)(SessionOptions*, int level);                // 23
  Status* (*SessionGetOutputCount)(const Session*, size_t* out);                          // 31
  Status* (*SessionGetOutputName)(const Session*, size_t index, Allocator*, char** out);  // 37
  Status* (*CreateTensorWithDataAsOrtValue)(const MemoryInfo*, void* data, size_t data_bytes, const int64_t* shape,
                                            size_t rank, int element_type, Value** out);    // 49
  Status* (*IsTensor)(const Value*, int* out);                                              // 50
  Status* (*GetTensorMutableData)(Value*, void** out);                                      // 51
  Status* (*GetTensorElementType)(const TensorTypeAndShapeInfo*, int* out);                 // 60
  Status* (*GetDimensionsCount)(const TensorTypeAndShapeInfo*, size_t* out);                // 61
  Status* (*GetDimensions)(const TensorTypeAndShapeInfo*, int64_t* dims, size_t capacity);  // 62
  Status* (*GetTensorTypeAndShape)(const Value*, TensorTypeAndShapeInfo** out);             // 65
  Status* (*CreateCpuMemoryInfo)(int allocator_type, int mem_type, MemoryInfo** out);       // 69
  Status* (*AllocatorFree)(Allocator*, void* p);                                            // 76
  Status* (*GetAllocatorWithDefaultOptions)(Allocator** out);                               // 78
  void (*ReleaseEnv)(Env*);                                                                 // 92
  void (*ReleaseStatus)(Status*);                                                           // 93
  void (*ReleaseMemoryInfo)(MemoryInfo*);                                                   // 94
  void (*ReleaseSession)(Session*);                                                         // 95
  void (*ReleaseValue)(Value*);                                                             // 96
  void (*ReleaseTensorTypeAndShapeInfo)(TensorTypeAndShapeInfo*);                           // 99
  void (*ReleaseSessionOptions)(SessionOptions*);                                           // 100
};

// The runtime's library version text, e.g. "1.22.0".
const char* version_string();
// The typed table, or null when the library does not offer API version 22.
const Api* try_api();
// The typed table; only called once a runtime object exists (so try_api() succeeded).
const Api& api();

struct Release {
  void operator()(Env* p) const { api().ReleaseEnv(p); }
  void operator()(Status* p) const { api().ReleaseStatus(p); }
  void operator()(SessionOptions* p) const { api().ReleaseSessionOptions(p); }
  void operator()(Session* p) const { api().ReleaseSession(p); }
  void operator()(Value* p) const { api().ReleaseValue(p); }
  void operator()(MemoryInfo* p) const { api().ReleaseMemoryInfo(p); }
  void operator()(TensorTypeAndShapeInfo* p) const { api().ReleaseTensorTypeAndShapeInfo(p); }
};

template <class T>
using Owned = std::unique_ptr<T, Release>;

// A failed call's code and message.
struct Failure {
  int code = 0;
  std::string message;
};

// Takes ownership of a returned status: none on success, else its code and
// message (the status is released either way).
std::optional<Failure> take_status(Status* s);

// The one environment of the process, created on first use. Every session keeps
// a reference, so the environment outlives them all.
Result<std::shared_ptr<Env>, std::string> process_env();

}  // namespace korvane::ort
