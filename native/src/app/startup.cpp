// Start-up: progress lines, the item database, the models, the threat
// recommender and the application state, in this order.
#include <iostream>
#include <memory>
#include <utility>

#include "app/app_state.hpp"
#include "app/core.hpp"
#include "app/dispatcher.hpp"
#include "app/resources.hpp"
#include "common/build_info.hpp"
#include "common/text.hpp"
#include "ml_recommender/loader.hpp"

namespace korvane {
namespace {

// Prints the message and hands the same text back as the error, so a caller can return it
// directly. It does not end the process.
Unexpected<std::string> fatal(std::string message) {
  std::cerr << "ERROR: " << message << "\n" << std::flush;
  return err(std::move(message));
}

// An empty folder is refused first, because joining it with the file name would give a path
// relative to the current directory.
DbResult<Database> open_database(const Settings& settings) {
  if (settings.data_dir.empty()) return err(DbError::no_data_dir());
  return open_item_db_at(settings.data_dir / "data.db");
}

}  // namespace

// Only the database and the main recommendation model are required: failing to open either returns
// an error at once. The legendary filter, the adaptive model and the threat recommender are
// optional, and a failure there prints a line and start-up goes on. All parts stay local until the
// end, so an early return releases what was already opened.
Result<std::unique_ptr<Core>, std::string> start_core(const Settings& given) {
  Settings settings = given;
  // Must come before the resource roots are built, since they copy the folder.
  if (settings.project_dir.empty()) settings.project_dir = kProjectDir;
  const ResourceRoots roots{settings.project_dir, current_executable_path};

  std::cerr << "Korvane starting...\n";
  print_resource_diagnostics(roots, std::cerr);

  auto db = open_database(settings);
  if (!db)
    return fatal(
        fill("Failed to open database: {}\n\nPlease try reinstalling the application.", {db.error().message()}));
  std::cerr << "Database opened successfully\n";

  // May name a file that does not exist. The next lines print that, and the load below turns it
  // into the error returned.
  const std::filesystem::path model_path = find_model_path(roots);
  std::cerr << "Looking for ML model at: " << model_path.string() << "\n";
  std::cerr << "Model file exists: " << (path_exists(model_path) ? "true" : "false") << "\n" << std::flush;

  auto model = load_recommendation_model(model_path.string());
  if (!model)
    return fatal(fill("Failed to load ML model from {}\n\nError: {}\n\nPlease try reinstalling the application.",
                      {model_path.string(), model.error().message()}));
  std::cerr << "ML model loaded successfully from " << model_path.string() << "\n" << std::flush;
  std::cout << "ML model loaded from " << model_path.string() << "\n";

  if (auto ids = load_legendary_item_ids(*db)) {
    std::cout << "  Legendary item filter: " << ids->size() << " items\n";
    // Set while the model is still a local value, before it moves into the state. On failure the
    // model keeps whatever filter it was loaded with.
    model->legendary_item_ids = std::move(*ids);
  } else {
    std::cout << "Warning: Could not load legendary item IDs, using fallback (no filtering)\n";
  }

  // Copies, since the state takes the tags and factors as separate values beside the model that
  // also holds them. They must be taken before the model is moved away below.
  ChampionTagMap tags = model->champion_tags;
  ChampionScalingMap factors = model->champion_scaling_factors;
  if (!tags.empty())
    std::cout << "v3.1 data: " << tags.size() << " champion tags, " << factors.size() << " scaling factors\n";

  const std::filesystem::path adaptive_path =
      resolve_resource_path(roots, "../ml/adaptive_model.onnx", "ml/adaptive_model.onnx", "adaptive_model.onnx");
  // Stays null when the model cannot be loaded, so a null pointer is how the state tells that
  // there is none.
  std::shared_ptr<PoisonLocked<AdaptiveModel>> adaptive;
  if (auto m = load_adaptive_model(adaptive_path)) {
    std::cout << "Adaptive ML model loaded from " << adaptive_path.string() << "\n";
    adaptive = std::make_shared<PoisonLocked<AdaptiveModel>>(std::move(*m));
  } else {
    std::cout << "Adaptive model not available: " << m.error().message() << " (falling back to v2/v3 model)\n";
  }

  const std::filesystem::path threat_path =
      resolve_resource_path(roots, "../data/threat_stats.db", "data/threat_stats.db", "threat_stats.db");
  // Null when the statistics file cannot be opened; the threat commands test for exactly this
  // before using it.
  std::unique_ptr<PoisonLocked<ThreatRecommender>> threat;
  if (auto t = open_threat_recommender(threat_path.string())) {
    std::cout << "Threat recommender loaded from " << threat_path.string() << "\n";
    threat = std::make_unique<PoisonLocked<ThreatRecommender>>(std::move(*t));
  } else {
    std::cout << "Threat recommender not available: " << t.error().message
              << " (gold-differential recommendations disabled)\n";
  }
  std::cout << std::flush;

  // Everything gathered above is moved out here, so none of these locals may be read afterwards.
  auto state = std::make_shared<AppState>(std::move(settings), std::move(*db), std::move(*model), std::move(tags),
                                          std::move(factors), std::move(adaptive), std::move(threat));
  return make_core(std::move(state));
}

}  // namespace korvane
