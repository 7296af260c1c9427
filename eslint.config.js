import { readdirSync } from 'node:fs';
import js from '@eslint/js';
import { createNodeResolver, importX } from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

// The front end's layers: views may use report, intake and service; below them each layer sees only what it needs.
// Under all of them the wire readers (frontend/wire.ts) read one untrusted value and import none of them.
const views = './frontend/views';
const report = './frontend/report';
const intake = './frontend/intake';
const service = './frontend/service';
const wire = './frontend/wire.ts';

// The views: a folder per page (the one holding its …Page.tsx), the shell that puts them together
// (views/app), and folders of what several pages share. Only the shell reaches into the pages; a page
// imports no other page, and a shared folder none at all.
const viewFolders = readdirSync(`${import.meta.dirname}/frontend/views`, { withFileTypes: true })
  .filter((entry) => entry.isDirectory())
  .map((entry) => entry.name);
const pages = viewFolders.filter((folder) =>
  readdirSync(`${import.meta.dirname}/frontend/views/${folder}`).some((file) => file.endsWith('Page.tsx')),
);
const pageZones = viewFolders
  .filter((folder) => folder !== 'app')
  .map((folder) => ({
    target: `${views}/${folder}`,
    from: [`${views}/app`, ...pages.filter((page) => page !== folder).map((page) => `${views}/${page}`)],
    message: 'Only the shell (views/app) reaches into the pages: what pages share lives in a folder of its own.',
  }));

/** Lets `files` import only types from the folders that `pattern` names; a test (and the report tests' record helper) may build its records with anything. */
function typesOnlyFrom(files, regex, message) {
  return {
    files,
    ignores: ['**/*.test.{ts,tsx}', 'frontend/report/testRecords.ts'],
    rules: {
      '@typescript-eslint/no-restricted-imports': ['error', { patterns: [{ regex, allowTypeImports: true, message }] }],
    },
  };
}

export default tseslint.config(
  { ignores: ['dist/', 'e2e/.client-dist/', 'e2e/screens/', 'shell/', '.corpus/', 'node_modules/'] },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    plugins: { 'import-x': importX },
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    settings: {
      'import-x/extensions': ['.ts', '.tsx', '.js', '.mjs'],
      'import-x/parsers': { '@typescript-eslint/parser': ['.ts', '.tsx'] },
      'import-x/resolver-next': [createNodeResolver({ extensions: ['.ts', '.tsx', '.js', '.mjs', '.json'] })],
    },
    rules: {
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
      'import-x/no-cycle': ['error', { includeTypes: true, ignoreExternal: true }],
      'import-x/no-restricted-paths': [
        'error',
        {
          zones: [
            {
              target: [report, intake, service],
              from: views,
              message: 'Views sit on top: report, intake and service never import them.',
            },
            {
              target: intake,
              from: [report, service],
              message: 'The readers stand alone: intake imports neither report nor service.',
            },
            { target: service, from: report, message: 'The service layer never imports the report.' },
            { target: report, from: intake, message: 'The report works on review records, not on manuscripts.' },
            {
              target: wire,
              from: [views, report, intake, service],
              message: 'The wire readers sit under every layer and import none.',
            },
            ...pageZones,
          ],
        },
      ],
    },
  },
  typesOnlyFrom(
    ['frontend/report/**'],
    '(^|/)service/',
    'The report reads the wire types of the service layer and never calls it.',
  ),
  typesOnlyFrom(
    ['frontend/service/**'],
    '(^|/)intake/',
    'The service layer sends what the readers produce; it reads their types only.',
  ),
  {
    files: ['frontend/**/*.{ts,tsx}'],
    ...reactHooks.configs.flat.recommended,
    rules: {
      ...reactHooks.configs.flat.recommended.rules,
      // Tells which components the React Compiler would skip; this build does not run the compiler.
      'react-hooks/incompatible-library': 'off',
    },
  },
);
