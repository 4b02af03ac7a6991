/*
 * Loads an ONNX classifier through the ONNX Runtime C API and reads one probability from it per
 * feature row. Opening goes from the shared environment to options, session and output names; each
 * run asks for those stored names and picks the probability out of the second output. Raw handles
 * go into owning wrappers soon after creation, so early returns release them. A built-in candidate
 * list and item table are joined with the session to form the model that callers score with.
 */
#include "ml_adaptive/adaptive_model.hpp"

#include "common/text.hpp"

namespace korvane {
namespace {

// Equals the baseline set in load_adaptive_model, so an item scored with this fallback shows a
// delta of zero.
constexpr float kNoProbability = 0.5f;

// A name string allocated by the runtime, freed through its allocator.
struct AllocatedName {
  ort::Allocator* allocator = nullptr;
  char* text = nullptr;
  AllocatedName() = default;
  // A copy would free the same text twice.
  AllocatedName(const AllocatedName&) = delete;
  AllocatedName& operator=(const AllocatedName&) = delete;
  ~AllocatedName() {
    // A destructor cannot report a failure, but the status still goes through take_status so that
    // an error object is released.
    if (text != nullptr) ort::take_status(ort::api().AllocatorFree(allocator, text));
  }
};

}  // namespace

Result<AdaptiveSession, std::string> AdaptiveSession::open(const std::filesystem::path& path) {
  KORVANE_TRY(auto env, ort::process_env());
  const ort::Api& a = ort::api();

  ort::SessionOptions* raw_options = nullptr;
  if (auto f = ort::take_status(a.CreateSessionOptions(&raw_options))) return err(std::move(f->message));
  ort::Owned<ort::SessionOptions> options(raw_options);
  if (auto f = ort::take_status(a.SetSessionGraphOptimizationLevel(options.get(), ort::kEnableAll))) {
    return err(std::move(f->message));
  }

  ort::Session* raw_session = nullptr;
  if (auto f = ort::take_status(a.CreateSession(env.get(), path.c_str(), options.get(), &raw_session))) {
    return err(std::move(f->message));
  }
  AdaptiveSession s;
  s.env_ = std::move(env);
  // Ownership moves into s before the queries below, so their early returns also release the
  // session.
  s.session_.reset(raw_session);

  // The runtime owns its default allocator, so it is not put in an owning wrapper.
  ort::Allocator* allocator = nullptr;
  if (auto f = ort::take_status(a.GetAllocatorWithDefaultOptions(&allocator))) return err(std::move(f->message));
  size_t count = 0;
  if (auto f = ort::take_status(a.SessionGetOutputCount(s.session_.get(), &count))) {
    return err(std::move(f->message));
  }
  for (size_t i = 0; i < count; ++i) {
    AllocatedName name;
    name.allocator = allocator;
    if (auto f = ort::take_status(a.SessionGetOutputName(s.session_.get(), i, allocator, &name.text))) {
      return err(std::move(f->message));
    }
    // The characters are copied here because name frees the runtime's string at the end of this
    // pass.
    s.output_names_.emplace_back(name.text);
  }
  return s;
}

std::optional<float> AdaptiveSession::win_probability(const AdaptiveFeatures& features) const {
  // A default-constructed AdaptiveSession has no handle and answers none instead of passing null
  // to the runtime.
  if (!session_) return std::nullopt;
  const ort::Api& a = ort::api();
  AdaptiveFeatures row = features;  // the tensor borrows this buffer until it is released

  ort::MemoryInfo* raw_info = nullptr;
  if (ort::take_status(a.CreateCpuMemoryInfo(ort::kDeviceAllocator, ort::kMemTypeDefault, &raw_info))) {
    return std::nullopt;
  }
  ort::Owned<ort::MemoryInfo> memory(raw_info);
  // One row of 68 columns. The tensor call takes its buffer length in bytes, hence sizeof(row),
  // which is 68 * 4 = 272.
  const int64_t shape[2] = {1, static_cast<int64_t>(row.size())};
  ort::Value* raw_input = nullptr;
  if (ort::take_status(
          a.CreateTensorWithDataAsOrtValue(memory.get(), row.data(), sizeof(row), shape, 2, ort::kFloat, &raw_input))) {
    return std::nullopt;
  }
  ort::Owned<ort::Value> input(raw_input);

  const char* input_names[1] = {"features"};
  const ort::Value* inputs[1] = {input.get()};
  // These pointers borrow from output_names_, which the run leaves untouched.
  std::vector<const char*> names;
  names.reserve(output_names_.size());
  for (const auto& n : output_names_) names.push_back(n.c_str());
  // Null entries ask the runtime to allocate the outputs itself; they then have to be released
  // here.
  std::vector<ort::Value*> raw_outputs(names.size(), nullptr);
  auto failed = ort::take_status(
      a.Run(session_.get(), nullptr, input_names, inputs, 1, names.data(), names.size(), raw_outputs.data()));
  std::vector<ort::Owned<ort::Value>> outputs;
  outputs.reserve(raw_outputs.size());
  // The values are wrapped before failed is tested, so whatever a failed run left behind is
  // released too.
  for (auto* v : raw_outputs) outputs.emplace_back(v);
  if (failed) return std::nullopt;
  if (outputs.size() < 2) return kNoProbability;

  ort::Value* out = outputs[1].get();
  if (out == nullptr) return std::nullopt;
  // Some exporters write class probabilities as a sequence of maps; such an output is not a tensor
  // and yields none.
  int is_tensor = 0;
  if (ort::take_status(a.IsTensor(out, &is_tensor)) || is_tensor == 0) return std::nullopt;
  ort::TensorTypeAndShapeInfo* raw_shape = nullptr;
  if (ort::take_status(a.GetTensorTypeAndShape(out, &raw_shape))) return std::nullopt;
  ort::Owned<ort::TensorTypeAndShapeInfo> info(raw_shape);
  int element_type = 0;
  // The data is read as float at the end, so another element type must stop here.
  if (ort::take_status(a.GetTensorElementType(info.get(), &element_type)) || element_type != ort::kFloat) {
    return std::nullopt;
  }
  size_t rank = 0;
  if (ort::take_status(a.GetDimensionsCount(info.get(), &rank))) return std::nullopt;
  // dims has room for two numbers, so the rank must be known to be 2 before GetDimensions fills
  // it.
  if (rank != 2) return kNoProbability;
  int64_t dims[2] = {0, 0};
  if (ort::take_status(a.GetDimensions(info.get(), dims, 2))) return std::nullopt;
  // Guards the read of data[1]: a [1, 1] output gives 0.5, while a [1, 2] output goes on.
  if (dims[0] == 0 || dims[1] < 2) return kNoProbability;
  void* data = nullptr;
  if (ort::take_status(a.GetTensorMutableData(out, &data)) || data == nullptr) return std::nullopt;
  return static_cast<const float*>(data)[1];  // row 0, column 1
}

// The pointer leads into item_info and stays valid while that entry remains in the map.
const AdaptiveItemInfo* AdaptiveModel::info(uint32_t item_id) const {
  auto it = item_info.find(item_id);
  return it == item_info.end() ? nullptr : &it->second;
}

std::string AdaptiveModelError::message() const {
  return fill("Failed to load model: {}", {detail});
}

const std::vector<uint32_t>& adaptive_candidate_items() {
  static const std::vector<uint32_t> ids = {3031, 3072, 3153, 3074, 3748, 3071, 6333, 3036, 6676, 3139, 3089, 3135,
                                            3100, 3116, 3152, 6655, 6653, 4645, 3118, 3157, 3165, 3026, 3075, 3143,
                                            3742, 3110, 3156, 3065, 3190, 4401, 3083, 6665, 3107, 3504, 3222, 6616};
  return ids;
}

// The last six candidates, 3083 to 6616 in list order, have no row here. info() returns null for
// them, and their item features become zero.
const std::map<uint32_t, AdaptiveItemInfo>& adaptive_item_table() {
  struct Row {
    uint32_t id;
    uint32_t cost;
    int ad, ap, armor, mr, antiheal;
  };
  static const std::map<uint32_t, AdaptiveItemInfo> table = [] {
    // After id and cost come five 0/1 flags: {3157, 3250, 0, 1, 1, 0, 0} means cost 3250 with AP
    // and armor set.
    constexpr Row rows[] = {
        {3031, 3400, 1, 0, 0, 0, 0}, {3072, 3400, 1, 0, 0, 0, 0}, {3153, 3200, 1, 0, 0, 0, 0},
        {3074, 3300, 1, 0, 0, 0, 0}, {3748, 3300, 1, 0, 0, 0, 0}, {3071, 3100, 1, 0, 0, 0, 0},
        {6333, 3200, 1, 0, 0, 0, 0}, {3036, 3000, 1, 0, 0, 0, 0}, {6676, 2800, 1, 0, 0, 0, 0},
        {3139, 3000, 1, 0, 0, 1, 0}, {3089, 3600, 0, 1, 0, 0, 0}, {3135, 3000, 0, 1, 0, 0, 0},
        {3100, 3000, 0, 1, 0, 0, 0}, {3116, 3000, 0, 1, 0, 0, 0}, {3152, 2500, 0, 1, 0, 0, 0},
        {6655, 3200, 0, 1, 0, 0, 0}, {6653, 3200, 0, 1, 0, 0, 0}, {4645, 3000, 0, 1, 0, 0, 0},
        {3118, 2700, 0, 1, 0, 0, 0}, {3157, 3250, 0, 1, 1, 0, 0}, {3165, 2500, 0, 1, 0, 0, 1},
        {3026, 3200, 1, 0, 1, 0, 0}, {3075, 2700, 0, 0, 1, 0, 1}, {3143, 3000, 0, 0, 1, 0, 0},
        {3742, 2900, 0, 0, 1, 0, 0}, {3110, 2700, 0, 0, 1, 0, 0}, {3156, 3100, 1, 0, 0, 1, 0},
        {3065, 2900, 0, 0, 0, 1, 0}, {3190, 2300, 0, 0, 0, 1, 0}, {4401, 2800, 0, 0, 0, 1, 0},
    };
    std::map<uint32_t, AdaptiveItemInfo> m;
    // The explicit != 0 is needed because brace initialization rejects narrowing an int to bool.
    for (const auto& r : rows)
      m[r.id] = AdaptiveItemInfo{r.cost, r.ad != 0, r.ap != 0, r.armor != 0, r.mr != 0, r.antiheal != 0};
    return m;
  }();
  return table;
}

Result<AdaptiveModel, AdaptiveModelError> load_adaptive_model(const std::filesystem::path& path) {
  KORVANE_TRY(auto session, AdaptiveSession::open(path).transform_error([](std::string e) {
    return AdaptiveModelError{AdaptiveModelError::Kind::LoadFailed, std::move(e)};
  }));
  // The list and table are copied into the model, so changing a model's copy leaves the shared
  // statics alone.
  AdaptiveModel m{std::move(session), adaptive_candidate_items(), adaptive_item_table(), 0.5f};
  return m;
}

std::optional<float> model_win_probability(const AdaptiveModel& model, const AdaptiveFeatures& features) {
  return model.session.win_probability(features);
}

}  // namespace korvane
