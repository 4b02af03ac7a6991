import { readFileSync } from "node:fs";
import js from "@eslint/js";
import globals from "globals";
import reactHooks from "eslint-plugin-react-hooks";
import { reactRefresh } from "eslint-plugin-react-refresh";
import ts from "typescript";
import tseslint from "typescript-eslint";
import { defineConfig, globalIgnores } from "eslint/config";

// The files gen_ui_types writes; no other file declares a type under one of their names.
const generated = ["src/lib/records.ts", "src/lib/commands.ts"];

function generatedTypeNames() {
  const names = [];
  for (const file of generated) {
    const text = readFileSync(new URL(file, import.meta.url), "utf8");
    for (const node of ts.createSourceFile(file, text, ts.ScriptTarget.Latest).statements) {
      const declaresType =
        ts.isInterfaceDeclaration(node) || ts.isTypeAliasDeclaration(node) || ts.isEnumDeclaration(node) || ts.isClassDeclaration(node);
      if (declaresType && node.name) names.push({ name: node.name.text, file });
    }
  }
  return names;
}

const copiesOfGenerated = generatedTypeNames().map(({ name, file }) => ({
  selector: `:matches(TSInterfaceDeclaration, TSTypeAliasDeclaration, TSEnumDeclaration, ClassDeclaration)[id.name="${name}"]`,
  message: `\`${name}\` is generated in ${file}: import it from there instead of declaring it again.`,
}));

export default defineConfig([
  globalIgnores(["browser-tests/.dist", "browser-tests/.dist-e2e", "lint-fixtures"]),
  {
    files: ["**/*.{ts,tsx}"],
    extends: [js.configs.recommended, tseslint.configs.recommended, reactHooks.configs.flat.recommended, reactRefresh.configs.vite()],
    languageOptions: {
      ecmaVersion: 2020,
      globals: globals.browser,
    },
  },
  {
    files: ["**/*.{ts,tsx}"],
    ignores: generated,
    rules: { "no-restricted-syntax": ["error", ...copiesOfGenerated] },
  },
]);
