/**
 * The entry page and the token style sheet in Chromium, on the built front end: the page's head,
 * the tokens of every theme and density, state modifiers, motion and reduced motion, the narrow
 * window rules, fonts, and screenshots of every theme for looking at.
 */
import { readFile, readdir } from 'node:fs/promises';
import { join } from 'node:path';
import { beforeEach, describe, expect, it } from 'vitest';
import { allRecords } from './fixtures/records';
import { APP_URL, SCREENS, standin } from './harness';
import { page, useBrowser } from './session';

const DIST = 'dist';

type Kind = 'color' | 'box-shadow' | 'font-family' | 'width';
type Theme = 'paper' | 'celadon' | 'amber' | 'ink';
const THEMES: Theme[] = ['paper', 'celadon', 'amber', 'ink'];

const shadow = (rgb: string) => `0 1px 2px rgba(${rgb}, .06), 0 1px 3px rgba(${rgb}, .04)`;
const BASE_SHADOW = shadow('16, 24, 40');

/** Colour tokens and the card shadow, per theme (paper is the base layer). */
const THEME_TOKENS: [token: string, kind: Kind, values: Record<Theme, string>][] = [
  ['--bg', 'color', { paper: '#f5f7fb', celadon: '#f1f7f5', amber: '#faf6ee', ink: '#f2f5fa' }],
  ['--panel', 'color', { paper: '#ffffff', celadon: '#ffffff', amber: '#fffdf8', ink: '#ffffff' }],
  ['--ink', 'color', { paper: '#101828', celadon: '#0f1c1a', amber: '#1c1917', ink: '#0b1220' }],
  ['--ink2', 'color', { paper: '#475467', celadon: '#3f5551', amber: '#57534e', ink: '#3f4c63' }],
  ['--ink3', 'color', { paper: '#98a2b3', celadon: '#8fa8a2', amber: '#a8a29e', ink: '#8a98ad' }],
  ['--brand', 'color', { paper: '#2563eb', celadon: '#0f766e', amber: '#b45309', ink: '#1e40af' }],
  ['--brand-d', 'color', { paper: '#1d4ed8', celadon: '#115e59', amber: '#92400e', ink: '#1e3a8a' }],
  ['--brand-s', 'color', { paper: '#eff4ff', celadon: '#e6f4f1', amber: '#fdf2e3', ink: '#e8eefb' }],
  ['--brand-s2', 'color', { paper: '#dbe6ff', celadon: '#cce9e3', amber: '#f9e1c4', ink: '#d3e0f7' }],
  ['--line', 'color', { paper: '#e4e7ec', celadon: '#dce8e4', amber: '#ebe2d3', ink: '#dce3ef' }],
  ['--line2', 'color', { paper: '#f2f4f7', celadon: '#eef5f2', amber: '#f5efe5', ink: '#edf1f8' }],
  [
    '--sh',
    'box-shadow',
    { paper: BASE_SHADOW, celadon: shadow('15, 28, 26'), amber: shadow('28, 25, 23'), ink: BASE_SHADOW },
  ],
];

/** Tokens that no theme and no density changes. */
const FIXED_TOKENS: [token: string, kind: Kind, value: string][] = [
  [
    '--font-ui',
    'font-family',
    '"Segoe UI", "Microsoft YaHei UI", "Microsoft YaHei", "PingFang SC", "HarmonyOS Sans SC", "MiSans", "Inter", sans-serif',
  ],
  ['--font-mono', 'font-family', '"Bahnschrift", "JetBrains Mono", Consolas, monospace'],
  ['--ok', 'color', '#12b76a'],
  ['--ok-s', 'color', '#ecfdf3'],
  ['--warn', 'color', '#f79009'],
  ['--warn-s', 'color', '#fffaeb'],
  ['--danger', 'color', '#f04438'],
  ['--danger-s', 'color', '#fef3f2'],
  ['--r-l', 'width', '16px'],
  ['--r-m', 'width', '12px'],
  ['--r-s', 'width', '8px'],
  ['--sev0', 'color', '#d92d20'],
  ['--sev0-bg', 'color', '#fef3f2'],
  ['--sev1', 'color', '#b54708'],
  ['--sev1-bg', 'color', '#fffaeb'],
  ['--sev2', 'color', '#667085'],
  ['--sev2-bg', 'color', '#f2f4f7'],
  ['--up', 'color', '#027a48'],
  ['--down', 'color', '#b42318'],
  ['--fs-micro', 'width', '11px'],
  ['--fs-helper', 'width', '12px'],
  ['--fs-small', 'width', '12.5px'],
  ['--fs-title-s', 'width', '16px'],
  ['--fs-title-m', 'width', '21px'],
  ['--fs-title-l', 'width', '28px'],
  ['--fs-metric', 'width', '32px'],
];

interface DensityValues {
  fsBody: number;
  lineHeight: number;
  content: string;
  cardPad: string;
  pageH: string;
}
const STANDARD: DensityValues = {
  fsBody: 14.5,
  lineHeight: 1.6,
  content: '26px 28px 40px 28px',
  cardPad: '20px 22px 20px 22px',
  pageH: '18px',
};
const DENSITIES: Record<'compact' | 'standard' | 'cozy', DensityValues> = {
  compact: {
    fsBody: 14.5,
    lineHeight: 1.6,
    content: '20px 24px 32px 24px',
    cardPad: '14px 16px 14px 16px',
    pageH: '12px',
  },
  standard: STANDARD,
  cozy: { fsBody: 15, lineHeight: 1.75, content: '32px 34px 48px 34px', cardPad: '24px 26px 24px 26px', pageH: '18px' },
};

async function open(): Promise<void> {
  await page.goto(APP_URL, { waitUntil: 'networkidle' });
  await page.waitForSelector('.app');
}

/** Sets (or, with null, removes) a root attribute, as the shell does when a preset changes. */
async function setRoot(attribute: 'data-theme' | 'data-density', value: string | null): Promise<void> {
  await page.evaluate(
    ([name, v]) =>
      v === null ? document.documentElement.removeAttribute(name!) : document.documentElement.setAttribute(name!, v),
    [attribute, value],
  );
}

/**
 * Resolves each token through a real property on a probe element, next to the expected literal
 * resolved the same way, so serialisation differences don't matter.
 */
async function resolveTokens(rows: [token: string, kind: Kind, expected: string][]) {
  return page.evaluate((list) => {
    const probe = document.createElement('div');
    document.body.append(probe);
    const resolve = (kind: string, value: string) => {
      probe.style.setProperty(kind, value);
      const out = getComputedStyle(probe).getPropertyValue(kind);
      probe.style.removeProperty(kind);
      return out;
    };
    const result = list.map(([token, kind, expected]) => ({
      token,
      actual: resolve(kind, `var(${token})`),
      expected: resolve(kind, expected),
    }));
    probe.remove();
    return result;
  }, rows);
}

/** Body size and line height, and the paddings and margins that densities change. */
async function densityValues(): Promise<DensityValues> {
  return page.evaluate(() => {
    const content = document.querySelector<HTMLElement>('.content')!;
    const cardPad = document.createElement('div');
    cardPad.className = 'card card-pad';
    const pageH = document.createElement('div');
    pageH.className = 'page-h';
    content.append(cardPad, pageH);
    const box = (el: Element) => {
      const s = getComputedStyle(el);
      return [s.paddingTop, s.paddingRight, s.paddingBottom, s.paddingLeft].join(' ');
    };
    const body = getComputedStyle(document.body);
    const fsBody = parseFloat(body.fontSize);
    const values = {
      fsBody,
      lineHeight: Math.round((parseFloat(body.lineHeight) / fsBody) * 100) / 100,
      content: box(content),
      cardPad: box(cardPad),
      pageH: getComputedStyle(pageH).marginBottom,
    };
    cardPad.remove();
    pageH.remove();
    return values;
  });
}

useBrowser();
beforeEach(async () => {
  await standin.seed([...allRecords]);
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.emulateMedia({ reducedMotion: 'no-preference' });
});

describe('entry page', () => {
  it('is the built page: head in order, one empty root, assets of the same build', async () => {
    const html = await readFile(join(DIST, 'index.html'), 'utf8');
    expect(html.trimStart().toLowerCase().startsWith('<!doctype html>')).toBe(true);
    await page.goto('about:blank');
    const doc = await page.evaluate((text) => {
      const d = new DOMParser().parseFromString(text, 'text/html');
      const root = d.getElementById('root');
      return {
        doctype: d.doctype?.name,
        lang: d.documentElement.getAttribute('lang'),
        head: [...d.head.children].map((el) => ({
          tag: el.tagName.toLowerCase(),
          attrs: Object.fromEntries([...el.attributes].map((a) => [a.name, a.value])),
          text: el.textContent,
        })),
        body: [...d.body.children].map((el) => `${el.tagName.toLowerCase()}#${el.id}`),
        bodyText: d.body.textContent?.trim(),
        rootChildren: root?.childNodes.length,
        inline: d.querySelectorAll('style, [style], script:not([src])').length,
      };
    }, html);

    expect(doc.doctype).toBe('html');
    expect(doc.lang).toBe('zh-CN');
    expect(doc.head.map((h) => h.tag)).toEqual(['meta', 'meta', 'title', 'script', 'link']);
    const [charset, viewport, title, script, link] = doc.head;
    expect(charset.attrs).toEqual({ charset: 'UTF-8' });
    expect(viewport.attrs).toEqual({ name: 'viewport', content: 'width=device-width, initial-scale=1.0' });
    expect(title.text).toBe('lexiWarden');
    expect(script.attrs).toEqual({
      type: 'module',
      crossorigin: '',
      src: expect.stringMatching(/^\/assets\/index-[\w-]+\.js$/),
    });
    expect(link.attrs).toEqual({
      rel: 'stylesheet',
      crossorigin: '',
      href: expect.stringMatching(/^\/assets\/index-[\w-]+\.css$/),
    });
    expect(doc.body).toEqual(['div#root']);
    expect(doc.bodyText).toBe('');
    expect(doc.rootChildren).toBe(0);
    expect(doc.inline).toBe(0);

    // The page names this build's files, and the build has no other style sheet.
    const assets = await readdir(join(DIST, 'assets'));
    expect(assets).toContain(script.attrs.src.slice('/assets/'.length));
    expect(assets.filter((f) => f.endsWith('.css'))).toEqual([link.attrs.href.slice('/assets/'.length)]);

    await open();
    const loaded = await page.evaluate(() => ({
      sheets: [...document.styleSheets].map((s) => new URL(s.href ?? '', location.href).pathname),
      mounted: document.querySelector('#root > .app') !== null,
    }));
    expect(loaded).toEqual({ sheets: [link.attrs.href], mounted: true });
  });
});

describe('tokens', () => {
  beforeEach(open);

  // null: no attribute at all; "dusk": a theme id the sheet has no rule for.
  it.each<[string | null, Theme]>([
    ['paper', 'paper'],
    ['celadon', 'celadon'],
    ['amber', 'amber'],
    ['ink', 'ink'],
    [null, 'paper'],
    ['dusk', 'paper'],
  ])('data-theme %s gives the %s colours and leaves sizes alone', async (attribute, theme) => {
    await setRoot('data-theme', attribute);
    const rows = [
      ...THEME_TOKENS.map(([token, kind, values]) => [token, kind, values[theme]] as [string, Kind, string]),
      ...FIXED_TOKENS,
    ];
    for (const { token, actual, expected } of await resolveTokens(rows)) expect(actual, token).toBe(expected);
    expect(await densityValues()).toEqual(STANDARD);

    // No layer defines --down-s, so the report rules' fallback shows in every theme.
    const downS = await page.evaluate(() => {
      const probe = document.createElement('div');
      probe.style.color = 'var(--down-s, #fef3f2)';
      document.body.append(probe);
      const colour = getComputedStyle(probe).color;
      probe.remove();
      return { colour, token: getComputedStyle(document.documentElement).getPropertyValue('--down-s') };
    });
    expect(downS).toEqual({ colour: 'rgb(254, 243, 242)', token: '' });
  });

  it.each<[string | null, keyof typeof DENSITIES]>([
    ['compact', 'compact'],
    ['standard', 'standard'],
    ['cozy', 'cozy'],
    [null, 'standard'],
    ['roomy', 'standard'],
  ])('data-density %s gives the %s sizes and leaves colours alone', async (attribute, density) => {
    await setRoot('data-density', attribute);
    expect(await densityValues()).toEqual(DENSITIES[density]);
    const colours = THEME_TOKENS.map(([token, kind, values]) => [token, kind, values.paper] as [string, Kind, string]);
    for (const { token, actual, expected } of await resolveTokens([...colours, ...FIXED_TOKENS])) {
      expect(actual, token).toBe(expected);
    }
  });
});

/** Compares computed properties of elements with values (token references allowed) resolved on a probe. */
async function computedAgainst(rows: [selector: string, property: string, expected: string][]) {
  return page.evaluate((list) => {
    const probe = document.createElement('div');
    document.body.append(probe);
    const result = list.map(([selector, property, expected]) => {
      probe.style.setProperty(property, expected);
      const want = getComputedStyle(probe).getPropertyValue(property);
      probe.style.removeProperty(property);
      const el = document.querySelector(selector);
      return {
        what: `${selector} ${property}`,
        actual: el ? getComputedStyle(el).getPropertyValue(property) : 'missing',
        want,
      };
    });
    probe.remove();
    return result;
  }, rows);
}

/** Puts markup into the content area, where the views' markup goes. */
async function mountInContent(html: string): Promise<void> {
  await page.evaluate((markup) => {
    const host = document.createElement('div');
    host.id = 'probe-host';
    host.innerHTML = markup;
    document.querySelector('.content')!.append(host);
  }, html);
}

describe('state modifiers', () => {
  beforeEach(open);

  it('marks selection with the accent, except the neutral chip; kind dots stay tertiary; overlays hide', async () => {
    // Amber tells a panel background from white, so the neutral chip is checked for real.
    await setRoot('data-theme', 'amber');
    await mountInContent(`
      <span class="chip on" id="chip">全部</span>
      <span class="opt on" id="opt"><span class="box">✓</span>CSSCI</span>
      <button class="tpl on" id="tpl"><b>期刊</b><span>CSSCI</span></button>
      <button class="nav-item on" id="nav">工作台</button>
      <div class="set-nav"><button class="on" id="setnav">外观</button></div>
      <button class="theme-card on" id="theme"><b>纸白</b></button>
      <div class="asset-sec-h"><span class="dot" id="dot" style="background: #e11d48"></span><b>评审 Skill</b></div>`);
    const rows: [string, string, string][] = [
      ['#chip', 'background-color', 'var(--panel)'],
      ['#chip', 'border-top-color', '#c2cbd8'],
      ['#chip', 'color', 'var(--ink)'],
      ['#opt', 'background-color', 'var(--brand-s)'],
      ['#opt', 'border-top-color', 'var(--brand)'],
      ['#opt', 'color', 'var(--brand-d)'],
      ['#opt .box', 'background-color', 'var(--brand)'],
      ['#tpl', 'background-color', 'var(--brand-s)'],
      ['#tpl', 'border-top-color', 'var(--brand)'],
      ['#nav', 'background-color', 'var(--brand-s)'],
      ['#nav', 'color', 'var(--brand-d)'],
      ['#setnav', 'background-color', 'var(--brand-s)'],
      ['#setnav', 'color', 'var(--brand-d)'],
      ['#theme', 'border-top-color', 'var(--brand)'],
      ['#theme', 'box-shadow', '0 0 0 2px var(--brand-s)'],
      ['#dot', 'background-color', 'var(--ink3)'],
      // The hidden toast stays in the page, transparent, 12px down and not clickable.
      ['.toast', 'opacity', '0'],
      ['.toast', 'transform', 'translateY(12px)'],
      ['.toast', 'pointer-events', 'none'],
      ['.cmdk', 'display', 'none'],
    ];
    for (const { what, actual, want } of await computedAgainst(rows)) expect(actual, what).toBe(want);
  });
});

/** Durations and delays in seconds of every element and of the generated content around it. */
async function motionTimes(): Promise<{ animations: number[]; delays: number[]; transitions: number[] }> {
  return page.evaluate(() => {
    const seconds = (list: string) => list.split(',').map((t) => parseFloat(t) * (t.trim().endsWith('ms') ? 0.001 : 1));
    const out = { animations: [] as number[], delays: [] as number[], transitions: [] as number[] };
    for (const el of document.querySelectorAll('*')) {
      for (const pseudo of [null, '::before', '::after']) {
        const s = getComputedStyle(el, pseudo);
        if (s.animationName !== 'none') {
          out.animations.push(...seconds(s.animationDuration));
          out.delays.push(...seconds(s.animationDelay));
        }
        out.transitions.push(...seconds(s.transitionDuration));
      }
    }
    return out;
  });
}

const frames = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

describe('motion', () => {
  beforeEach(open);

  it('fades views, the palette and theme changes, staggers cards by --i, and slides the toast', async () => {
    await mountInContent('<div class="stagger" id="s0"></div><div class="stagger" id="s5" style="--i: 5"></div>');
    await page.keyboard.press('Control+k');
    await page.waitForSelector('.cmdk.show');
    const motion = await page.evaluate(() => {
      const s = (sel: string) => getComputedStyle(document.querySelector(sel)!);
      return {
        view: [s('.page-anim').animationName, s('.page-anim').animationDuration, s('.page-anim').animationFillMode],
        palette: [s('.cmdk').animationName, s('.cmdk').animationDuration],
        stagger: [s('#s0').animationName, s('#s0').animationDuration, s('#s0').animationTimingFunction],
        delays: [s('#s0').animationDelay, s('#s5').animationDelay],
        toast: s('.toast').transitionDuration,
        theme: [s('body').transitionProperty, s('body').transitionDuration],
      };
    });
    expect(motion).toEqual({
      view: ['kx-fade', '0.18s', 'both'],
      palette: ['kx-fade', '0.18s'],
      stagger: ['kx-rise', '0.32s', 'cubic-bezier(0.22, 0.61, 0.36, 1)'],
      delays: ['0s', '0.17s'],
      toast: '0.22s',
      theme: ['background-color, border-color, color', '0.22s, 0.22s, 0.22s'],
    });
  });

  it('stops every animation and transition when reduced motion is asked for', async () => {
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await mountInContent('<div class="stagger" style="--i: 5"></div><span class="switch on"></span>');
    await page.keyboard.press('Control+k');
    await page.waitForSelector('.cmdk.show');
    const times = await motionTimes();
    expect(times.animations.length).toBeGreaterThan(0);
    for (const t of [...times.animations, ...times.transitions]) expect(t).toBeLessThanOrEqual(0.00001);
    expect(new Set(times.delays)).toEqual(new Set([0]));

    // A freshly mounted view is in place one frame later: nothing waits.
    await page.keyboard.press('Escape');
    await page.click('.nav-item >> text=评审记录');
    await frames();
    const running = await page.evaluate(
      () => document.getAnimations().filter((a) => a.playState !== 'finished').length,
    );
    expect(running).toBe(0);
  });
});

describe('window sizes', () => {
  beforeEach(open);

  it.each([
    {
      width: 1280,
      height: 800,
      tracks: { detect: 2, setGrid: 2, kpis: 4, assetGrid: 2, themeGrid: 4, hero: 2 },
      sticky: 'sticky',
      heroTop: '14px',
    },
    {
      width: 960,
      height: 600,
      tracks: { detect: 1, setGrid: 1, kpis: 2, assetGrid: 1, themeGrid: 4, hero: 1 },
      sticky: 'static',
      heroTop: '6px',
    },
  ])(
    'at $width × $height the shell keeps its size and the narrow rules follow the window',
    async ({ width, height, tracks, sticky, heroTop }) => {
      await page.setViewportSize({ width, height });
      await mountInContent(`
      <div class="detect"><div></div><div class="sum-card"></div></div>
      <div class="set-grid"><div></div><div></div></div>
      <div class="asset-kpis"><div></div><div></div><div></div><div></div></div>
      <div class="asset-grid"><div></div><div></div></div>
      <div class="theme-grid"><div></div><div></div><div></div><div></div></div>
      <div class="hero2"><div></div><div></div></div>`);
      const layout = await page.evaluate(() => {
        const s = (sel: string) => getComputedStyle(document.querySelector(sel)!);
        const count = (sel: string) => s(sel).gridTemplateColumns.split(' ').length;
        return {
          side: document.querySelector('.side')!.getBoundingClientRect().width,
          top: document.querySelector('.top')!.getBoundingClientRect().height,
          tracks: {
            detect: count('.detect'),
            setGrid: count('.set-grid'),
            kpis: count('.asset-kpis'),
            assetGrid: count('.asset-grid'),
            themeGrid: count('.theme-grid'),
            hero: count('.hero2'),
          },
          sticky: s('.sum-card').position,
          heroTop: s('.hero2').paddingTop,
        };
      });
      expect(layout).toEqual({ side: 224, top: 58, tracks, sticky, heroTop });
    },
  );

  it('lets nothing overflow sideways in any view at the minimum window of 960 × 600', async () => {
    await page.setViewportSize({ width: 960, height: 600 });
    const overflow = () =>
      page.evaluate(() => {
        const content = document.querySelector('.content')!;
        return {
          page: document.documentElement.scrollWidth - document.documentElement.clientWidth,
          content: content.scrollWidth - content.clientWidth,
        };
      });
    const items = page.locator('.nav-item');
    expect(await items.count()).toBe(7);
    for (let i = 0; i < 7; i += 1) {
      await items.nth(i).click();
      await page.waitForLoadState('networkidle');
      expect(await overflow(), await items.nth(i).innerText()).toEqual({ page: 0, content: 0 });
    }
    await page.click('.top-right .iconbtn >> text=介绍');
    await page.waitForLoadState('networkidle');
    expect(await overflow(), '介绍').toEqual({ page: 0, content: 0 });
  });
});

describe('fonts', () => {
  beforeEach(open);

  it('draws Chinese text with an installed CJK font and loads no web font', async () => {
    const text = '论文评审专家，工作台与设置';
    await mountInContent(`<div id="cjk">${text}</div>`);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('DOM.enable');
    await cdp.send('CSS.enable');
    const { root } = await cdp.send('DOM.getDocument');
    const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#cjk' });
    const { fonts } = await cdp.send('CSS.getPlatformFontsForNode', { nodeId });
    await cdp.detach();
    // Every Han character and the full-width comma come from a CJK face: no boxes.
    const cjk = fonts.filter((f) => /CJK|WenQuanYi|Droid Sans Fallback/i.test(f.familyName));
    expect(
      cjk.reduce((n, f) => n + f.glyphCount, 0),
      JSON.stringify(fonts),
    ).toBe(text.length);

    const faces = await page.evaluate(() => ({
      loaded: document.fonts.size,
      rules: [...document.styleSheets].flatMap((s) => [...s.cssRules]).filter((r) => r instanceof CSSFontFaceRule)
        .length,
    }));
    expect(faces).toEqual({ loaded: 0, rules: 0 });
  });
});

describe('screenshots', () => {
  it('shows the workbench and the open palette in every theme, and the window at 960 × 600', async () => {
    // Reduced motion so that no shot catches a fade half way.
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await open();
    for (const theme of THEMES) {
      await page.evaluate((id) => localStorage.setItem('lexiWarden.theme', id), theme);
      await open();
      const bg = await page.evaluate(() => ({
        theme: document.documentElement.dataset.theme,
        body: getComputedStyle(document.body).backgroundColor,
      }));
      const [expectedBg] = await resolveTokens([['--bg', 'color', THEME_TOKENS[0][2][theme]]]);
      expect(bg).toEqual({ theme, body: expectedBg.expected });
      await page.screenshot({ path: join(SCREENS, `workbench-${theme}.png`) });

      await page.keyboard.press('Control+k');
      await page.waitForSelector('.cmdk.show .cmdk-item');
      await page.screenshot({ path: join(SCREENS, `palette-${theme}.png`) });
      await page.keyboard.press('Escape');
    }

    await page.evaluate(() => localStorage.setItem('lexiWarden.theme', 'paper'));
    await page.setViewportSize({ width: 960, height: 600 });
    await open();
    await page.screenshot({ path: join(SCREENS, 'window-960x600.png') });
  });
});
