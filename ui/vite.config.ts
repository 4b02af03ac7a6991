import { fileURLToPath } from "node:url";
import type { Plugin } from "vite";
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

// Build-time settings; an empty font address leaves the web-font import out.
const DEFAULT_DDRAGON_BASE = "https://ddragon.leagueoflegends.com";
const DEFAULT_FONT_CSS_URL =
  "https://fonts.googleapis.com/css2?family=Geist:wght@400;500;600&family=JetBrains+Mono:wght@400;500;600;700&display=swap";

const ddragonBase = (process.env.KORVANE_DDRAGON_BASE ?? DEFAULT_DDRAGON_BASE).replace(/\/+$/, "");
const fontCssUrl = process.env.KORVANE_FONT_CSS_URL ?? DEFAULT_FONT_CSS_URL;

function fontImport(url: string): Plugin {
  return {
    name: "korvane-font-import",
    enforce: "pre",
    transform(code, id) {
      if (!id.endsWith("/src/styles.css")) return null;
      if (!url) return code;
      return `@import url(${JSON.stringify(url)});\n${code}`;
    },
  };
}

// React's packages pick their production file through a conditional require, which hides the
// named exports from the bundler; naming the files binds each import directly.
const productionFiles = {
  react: "react/cjs/react.production.js",
  "react-dom": "react-dom/cjs/react-dom.production.js",
  "react-dom/client": "react-dom/cjs/react-dom-client.production.js",
  scheduler: "scheduler/cjs/scheduler.production.js",
};
const productionAliases = Object.entries(productionFiles).map(([name, file]) => ({
  find: new RegExp(`^${name}$`),
  replacement: fileURLToPath(new URL(`node_modules/${file}`, import.meta.url)),
}));

// Each of those files is CommonJS, one object of exports that the bundle keeps whole. Read as an ES
// module (each `exports.name` a variable exported by name, each `require` an import), it keeps only
// the exports something imports.
function productionFilesAsModules(): Plugin {
  const files = Object.values(productionFiles).map((file) => "/node_modules/" + file);
  return {
    name: "korvane-react-modules",
    apply: "build",
    transform(code, id) {
      if (!files.some((file) => id.endsWith(file))) return null;
      const names = [...new Set(Array.from(code.matchAll(/\bexports\.(\w+)/g), (m) => m[1]))];
      const body = code
        .replace(/\bexports\.(\w+)/g, "exports_$1")
        .replace(/^var ((?:\w+ = require\("[\w/-]+"\),?\s*)+);/m, (_, list: string) =>
          Array.from(list.matchAll(/(\w+) = require\("([\w/-]+)"\)/g), ([, local, name]) => `import * as ${local} from "${name}";`).join("\n"),
        );
      if (/\brequire\(|\bmodule\.exports\b/.test(body)) throw new Error(`${id}: a require or module.exports left`);
      const exported = names.map((name) => `exports_${name} as ${name}`).join(", ");
      return `let ${names.map((name) => "exports_" + name).join(", ")};\n${body}\nexport { ${exported} };\n`;
    },
  };
}

export default defineConfig(({ command }) => ({
  // Classic JSX through a bound createElement: the shortest call for each element.
  plugins: [fontImport(fontCssUrl), productionFilesAsModules(), react({ jsxRuntime: "classic" })],
  esbuild: {
    jsxFactory: "__jsx",
    jsxFragment: "__JsxFragment",
    jsxInject: 'import { createElement as __jsx, Fragment as __JsxFragment } from "react"',
  },
  resolve: { alias: command === "build" ? productionAliases : [] },
  define: {
    __DDRAGON_BASE__: JSON.stringify(ddragonBase),
  },
  server: { port: 1420, strictPort: true },
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    target: "es2022",
    modulePreload: { polyfill: false },
    rollupOptions: {
      // React reads two exports of the scheduler that only its test build has; they stay undefined.
      onwarn(warning, warn) {
        const testOnly = ["log", "unstable_setDisableYieldValue"].includes(warning.binding ?? "");
        if (warning.code === "MISSING_EXPORT" && testOnly && warning.exporter?.endsWith(productionFiles.scheduler)) return;
        warn(warning);
      },
    },
    minify: "terser",
    // hoist_vars gathers each function's `var`s into one statement; less inlining (inline: 1, no
    // reduce_funcs) leaves the repeated shapes that Brotli compresses best.
    terserOptions: {
      module: true,
      toplevel: true,
      ecma: 2020,
      compress: { passes: 3, pure_getters: true, unsafe_arrows: true, hoist_vars: true, inline: 1, reduce_funcs: false },
      format: { comments: false },
    },
    chunkSizeWarningLimit: 400,
  },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}"],
    setupFiles: ["src/test-setup.ts"],
    restoreMocks: true,
    // A render takes seconds, not milliseconds, when every core is busy.
    testTimeout: 30_000,
  },
}));
