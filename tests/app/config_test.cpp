/*
 * Checks the configuration and package data that run::inner builds when given no assets: window
 * defaults, security, build and bundle settings, the single plugin, and package identity. Each
 * test rebuilds the context on its own, so the tests share no state.
 */
#include <gtest/gtest.h>

#include "config/built_in_context.h"

namespace {

TEST(BuiltInContext, CarriesTheProgramsIdentityAndWindow) {
  const shell::Context context = quillory_app::run::inner(shell::no_assets());
  const shell::Config& config = context.config;

  EXPECT_EQ(config.product_name, "quillory");
  EXPECT_EQ(config.version, "0.3.8");
  EXPECT_FALSE(config.schema.has_value());
  EXPECT_FALSE(config.main_binary_name.has_value());
  // The identifier is checked loosely: it must contain the program name and have exactly two dots,
  // which means three dot-separated parts.
  EXPECT_NE(config.identifier.find("quillory"), std::string::npos);
  EXPECT_EQ(std::count(config.identifier.begin(), config.identifier.end(), '.'), 2);

  // ASSERT rather than EXPECT, because front() below would be undefined on an empty list.
  ASSERT_EQ(config.app.windows.size(), 1u);
  const shell::WindowConfig& w = config.app.windows.front();
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "quillory");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.width, 800.0);
  EXPECT_EQ(w.height, 600.0);
  // Neither a position nor centering may be configured for the window.
  EXPECT_FALSE(w.x || w.y || w.center);
  EXPECT_TRUE(w.create && w.resizable && w.maximizable && w.minimizable && w.closable);
  EXPECT_TRUE(w.visible && w.decorations && w.focus && w.focusable && w.shadow);
  EXPECT_FALSE(w.fullscreen || w.maximized || w.transparent || w.always_on_top || w.skip_taskbar);
  EXPECT_FALSE(w.incognito);  // local storage survives restarts
  EXPECT_FALSE(w.zoom_hotkeys_enabled || w.use_https_scheme);

  EXPECT_FALSE(config.app.tray_icon_configured);
  EXPECT_FALSE(config.app.with_global_api);
  EXPECT_FALSE(config.app.macos_private_api);
}

TEST(BuiltInContext, SecurityBuildAndPackagingSettings) {
  const shell::Context context = quillory_app::run::inner(shell::no_assets());
  const shell::Config& config = context.config;
  EXPECT_FALSE(config.app.security.csp.has_value());
  EXPECT_FALSE(config.app.security.dev_csp.has_value());
  EXPECT_FALSE(config.app.security.headers.has_value());
  EXPECT_FALSE(config.app.security.freeze_prototype);
  EXPECT_FALSE(config.app.security.asset_protocol.enabled);
  EXPECT_TRUE(config.app.security.asset_protocol.scope.empty());
  // No capability sets are declared in this configuration.
  EXPECT_TRUE(config.app.security.capabilities.empty());

  EXPECT_EQ(config.build.frontend_dist, "../dist");
  EXPECT_TRUE(config.build.dev_url.has_value());
  EXPECT_FALSE(config.build.before_build_command.has_value());

  // Compared as a vector, so the order of the icons matters as well as which icons are listed.
  EXPECT_EQ(config.bundle.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                          "icons/128x128@2x.png", "icons/icon.icns",
                                                          "icons/icon.ico"}));
}

TEST(BuiltInContext, DeclaresTheDeepLinkSchemeAndNothingElse) {
  const shell::Context context = quillory_app::run::inner(shell::no_assets());
  ASSERT_EQ(context.config.plugins.size(), 1u);
  // The plugin map must hold exactly one entry. Its configuration must equal this JSON
  // structurally, which registers only the quillory scheme on desktop.
  EXPECT_EQ(context.config.plugins.at("deep-link"), shell::Json::parse(R"({"desktop":{"schemes":["quillory"]}})"));
}

TEST(BuiltInContext, PackageInformation) {
  const shell::Context context = quillory_app::run::inner(shell::no_assets());
  const shell::PackageInfo& p = context.package;
  EXPECT_EQ(p.name, "quillory");
  // The two empty strings leave the version without extra parts, which is why to_string gives only
  // the three numbers.
  EXPECT_EQ(p.version, (shell::SemVer{0, 3, 8, "", ""}));
  EXPECT_EQ(p.version.to_string(), "0.3.8");
  EXPECT_EQ(p.crate_name, "quillory-app");
  EXPECT_FALSE(p.authors.empty());
  EXPECT_FALSE(p.description.empty());
  // With no assets supplied, the context carries no app icon, no tray icon and no service scripts.
  EXPECT_FALSE(context.app_icon.has_value());
  EXPECT_FALSE(context.tray_icon.has_value());
  EXPECT_FALSE(context.service_scripts.has_value());
}

}  // namespace
