// Runs Lighthouse (pinned 12.2.3) with Debian's Chromium on pages already
// served, in its mobile and desktop profiles, asks Chromium for the pages'
// installability errors, and prints one table. Run through bench/lighthouse.sh.
//   node lighthouse.js OUT_DIR NAME=URL...
'use strict';
const {spawnSync} = require('child_process');
const fs = require('fs');
const path = require('path');

const {chromiumFlags} = require(path.join(__dirname, '..', 'tools', 'chromium_flags'));

const chromium = process.env.PLON_CHROMIUM || '/usr/bin/chromium';
// Lighthouse's Chromium runs without its sandbox as any user, not only as root.
const chromeFlags = ['--headless=new', '--no-sandbox', ...chromiumFlags.filter(f => f !== '--no-sandbox')];
const [outDir, ...pages] = process.argv.slice(2);
if (!outDir || pages.length === 0 || pages.some(p => !p.includes('='))) {
    console.error('usage: lighthouse.js OUT_DIR NAME=URL...');
    process.exit(64);
}
const lighthouseCli = require.resolve('lighthouse/cli/index.js');

function runLighthouse(name, url, profile) {
    const report = path.join(outDir, `${name}-${profile}.json`);
    const args = [lighthouseCli, url, '--output=json', `--output-path=${report}`, '--quiet',
                  '--only-categories=performance,accessibility,best-practices,seo',
                  `--chrome-flags=${chromeFlags.join(' ')}`];
    if (profile === 'desktop')
        args.push('--preset=desktop');
    const run = spawnSync(process.execPath, args, {encoding: 'utf8', env: {...process.env, CHROME_PATH: chromium},
                                                   timeout: 300000});
    if (run.status !== 0 || !fs.existsSync(report)) {
        console.error(`lighthouse: ${name} ${profile} failed (${run.status}):\n${run.stderr}`);
        return null;
    }
    return JSON.parse(fs.readFileSync(report, 'utf8'));
}

// Chromium's own verdict on installing the page (the DevTools protocol's
// Page.getInstallabilityErrors), once the page has loaded and settled.
async function installabilityErrors(url) {
    const puppeteer = require('puppeteer-core');
    const browser = await puppeteer.launch({executablePath: chromium, headless: true,
                                            args: chromeFlags.filter(f => !f.startsWith('--headless'))});
    try {
        const page = await browser.newPage();
        await page.goto(url, {waitUntil: 'load', timeout: 60000});
        await new Promise(r => setTimeout(r, 3000));
        const client = await page.createCDPSession();
        const {installabilityErrors} = await client.send('Page.getInstallabilityErrors');
        return installabilityErrors.map(e => e.errorId + (e.errorArguments.length
            ? `(${e.errorArguments.map(a => a.value).join(', ')})` : ''));
    } finally {
        await browser.close();
    }
}

// A category Lighthouse could not score (e.g. no LCP on a page that paints
// only a canvas) shows as '-', with the reason under the table.
const score = (lhr, category) => {
    const c = lhr.categories[category];
    return c && typeof c.score === 'number' ? Math.round(c.score * 100) : '-';
};
const ms = (lhr, audit) => {
    const a = lhr.audits[audit];
    return a && typeof a.numericValue === 'number' ? `${Math.round(a.numericValue)} ms` : '-';
};

async function main() {
    fs.mkdirSync(outDir, {recursive: true});
    const rows = [], notes = [];
    let browser = '';
    for (const entry of pages) {
        const name = entry.slice(0, entry.indexOf('=')), url = entry.slice(entry.indexOf('=') + 1);
        let installability;
        try {
            const errors = await installabilityErrors(url);
            installability = errors.length ? errors.join(', ') : 'none';
        } catch (e) {
            installability = `not asked: ${e.message.split('\n')[0]}`;
        }
        for (const profile of ['mobile', 'desktop']) {
            const lhr = runLighthouse(name, url, profile);
            if (!lhr) {
                rows.push([name, profile, 'failed', '', '', '', '', '', '', '', '', '']);
                continue;
            }
            browser = (lhr.environment.hostUserAgent.match(/Chrome\/[\d.]+/) || [''])[0];
            if (score(lhr, 'performance') === '-') {
                const why = lhr.audits['largest-contentful-paint'].errorMessage
                    || Object.values(lhr.audits).map(a => a.errorMessage).find(Boolean) || 'unknown';
                notes.push(`${name} ${profile}: Performance not scored: ${why}`);
            }
            const cls = lhr.audits['cumulative-layout-shift'];
            // Failed audits (score < 1) worth a look, by id.
            const failing = Object.values(lhr.audits)
                .filter(a => a.score !== null && a.score < 0.9 && a.scoreDisplayMode !== 'informative'
                             && a.scoreDisplayMode !== 'manual' && a.scoreDisplayMode !== 'notApplicable')
                .map(a => a.id);
            rows.push([name, profile, score(lhr, 'performance'), score(lhr, 'accessibility'),
                       score(lhr, 'best-practices'), score(lhr, 'seo'), ms(lhr, 'first-contentful-paint'),
                       ms(lhr, 'largest-contentful-paint'), ms(lhr, 'total-blocking-time'),
                       cls ? cls.numericValue.toFixed(3) : '-', ms(lhr, 'mainthread-work-breakdown'),
                       installability]);
            console.error(`${name} ${profile}: audits below 0.9: ${failing.join(', ') || 'none'}`);
        }
    }
    const header = ['Page', 'Profile', 'Performance', 'Accessibility', 'Best Practices', 'SEO', 'FCP', 'LCP',
                    'TBT', 'CLS', 'Main-thread work', 'Installability errors'];
    console.log(`| ${header.join(' | ')} |`);
    console.log(`|${header.map((_, i) => i < 2 || i === 11 ? '---' : '---:').join('|')}|`);
    for (const row of rows)
        console.log(`| ${row.join(' | ')} |`);
    for (const note of notes)
        console.log(`\n${note}`);
    console.log(`\nLighthouse ${require('lighthouse/package.json').version}, ${browser}; reports in ${outDir}`);
}

main().catch(e => { console.error(e.stack); process.exit(1); });
