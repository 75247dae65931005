/*
 * Checks SpectralToLab, which turns reflectance samples at given wavelengths into XYZ and CIE Lab
 * under an illuminant/observer condition, against two references. The first test compares the
 * perfect reflector's XYZ with published white points. It also checks that flat spectra come out
 * neutral with the expected L, including on a narrower, unevenly spaced wavelength grid. The
 * second test builds an independent step-by-step sum in labBySum from the CieTables illuminant and
 * observer tables. It compares that sum with the converter on a strongly coloured spectrum, where
 * differences in interpolation would show.
 */
#include "tests/common/TestMain.h"

#include "colour/CieTables.h"
#include "colour/SpectralToLab.h"
#include "host/domain/ColorimetricCondition.h"

#include <array>
#include <cmath>
#include <vector>

using namespace vemi;

namespace {

// 36 wavelengths: 380, 390, … 730 inclusive.
std::vector<double> everyTenNm() // 380 … 730 nm, as instruments commonly report
{
    std::vector<double> wavelengths;
    for (int nm = 380; nm <= 730; nm += 10)
        wavelengths.push_back(nm);
    return wavelengths;
}

// A coloured spectrum: a green bump on a dark base, sampled every 10 nm.
double greenBump(double nm)
{
    // Peaks at 0.85 at 540 nm and falls to 0.05 + 0.8/e ≈ 0.344 at 500 and 580 nm, so neighbouring
    // samples differ enough for interpolation to matter.
    return 0.05 + 0.8 * std::exp(-std::pow((nm - 540.0) / 40.0, 2.0));
}

// Lab worked out step by step: linear interpolation to the tables' 5 nm grid (ends carried outwards),
// weighted sums normalised to Y = 100, CIE 1976 Lab.
std::array<double, 3> labBySum(const std::vector<double>& wavelengths, const std::vector<double>& samples,
                               const std::string& illuminantName, const std::string& observerName)
{
    // Entry i of each table belongs to CieTables::wavelength(i), for i from 0 to kCount - 1.
    const auto illuminant = *CieTables::illuminant(illuminantName);
    const auto observer = *CieTables::observer(observerName);
    double xyz[3] = {0, 0, 0};
    double white[3] = {0, 0, 0};
    for (int i = 0; i < CieTables::kCount; ++i) {
        const double nm = CieTables::wavelength(i);
        // Table wavelengths outside the sampled range keep the nearer end sample; inside the range
        // the loop below overwrites r.
        double r = nm <= wavelengths.front() ? samples.front() : samples.back();
        for (size_t j = 1; j < wavelengths.size(); ++j) {
            // Uses the first interval that contains nm. At a sample wavelength t is 0 or 1, which
            // gives the sample itself; at 545 nm between 540 and 550, t = 0.5 gives the midpoint.
            if (nm >= wavelengths[j - 1] && nm <= wavelengths[j]) {
                const double t = (nm - wavelengths[j - 1]) / (wavelengths[j] - wavelengths[j - 1]);
                r = samples[j - 1] + t * (samples[j] - samples[j - 1]);
                break;
            }
        }
        const double cmf[3] = {observer.x[size_t(i)], observer.y[size_t(i)], observer.z[size_t(i)]};
        for (int c = 0; c < 3; ++c) {
            // xyz sums illuminant × colour-matching function × reflectance, and white the same
            // without reflectance. Only the ratios xyz/white are used, so any scaling to Y = 100
            // cancels.
            xyz[c] += illuminant[size_t(i)] * cmf[c] * r;
            white[c] += illuminant[size_t(i)] * cmf[c];
        }
    }
    // CIE f: the cube root above (6/29)³ = 216/24389 ≈ 0.008856, otherwise the linear part (κt +
    // 16)/116 with κ = 24389/27 ≈ 903.3.
    const auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    const double fx = f(xyz[0] / white[0]), fy = f(xyz[1] / white[1]), fz = f(xyz[2] / white[2]);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

} // namespace

class tst_SpectralToLab : public QObject
{
    Q_OBJECT

private slots:
    // The perfect reflector's XYZ as ASTM E308 and CIE 15 publish them: a wrong table entry moves them.
    void whitesMatchPublishedValues_data()
    {
        QTest::addColumn<QString>("illuminant");
        QTest::addColumn<QString>("observer");
        QTest::addColumn<double>("X");
        QTest::addColumn<double>("Z");
        // X and Z must match within 0.05; Y must equal 100 almost exactly, since the converter
        // normalises to it.
        QTest::newRow("D65/2") << "D65" << "2" << 95.047 << 108.883;
        QTest::newRow("D65/10") << "D65" << "10" << 94.811 << 107.304;
        QTest::newRow("D50/2") << "D50" << "2" << 96.422 << 82.521;
        QTest::newRow("A/2") << "A" << "2" << 109.850 << 35.585;
        QTest::newRow("F2/2") << "F2" << "2" << 99.187 << 67.395;
        QTest::newRow("F11/10") << "F11" << "10" << 103.866 << 65.627;
        QTest::newRow("D55/2") << "D55" << "2" << 95.682 << 92.149;
        QTest::newRow("D75/2") << "D75" << "2" << 94.972 << 122.638;
    }

    void whitesMatchPublishedValues()
    {
        QFETCH(QString, illuminant);
        QFETCH(QString, observer);
        QFETCH(double, X);
        QFETCH(double, Z);
        const auto converter =
            SpectralToLab::create(ColorimetricCondition(illuminant.toStdString(), observer.toStdString()), everyTenNm());
        QVERIFY(converter);
        // A perfect reflector: reflectance 1 at each of the 36 wavelengths.
        const std::vector<double> perfect(everyTenNm().size(), 1.0);
        // xyz reads as many samples from the pointer as the converter has wavelengths.
        const auto xyz = converter->xyz(perfect.data());
        // The published values are summed every nanometre, these every 5 nm.
        QVERIFY2(std::abs(xyz[0] - X) < 0.05 && std::abs(xyz[1] - 100.0) < 1e-9 && std::abs(xyz[2] - Z) < 0.05,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(xyz[0]).arg(xyz[1]).arg(xyz[2])));

        // Flat spectra are grey, also near black and with ends carried outwards.
        const std::vector<double> narrower = {400, 420, 460, 500, 550, 600, 650, 700};
        const auto narrowConverter =
            SpectralToLab::create(ColorimetricCondition(illuminant.toStdString(), observer.toStdString()), narrower);
        QVERIFY(narrowConverter);
        // Expected L: 1 gives 100, 0.5 gives 116·0.7937 − 16 ≈ 76.07, and 0.005 lies below
        // 0.008856, so it takes the linear branch, 903.3·0.005 ≈ 4.52.
        for (const double reflectance : {1.0, 0.5, 0.005}) {
            const std::vector<double> flat(narrower.size(), reflectance);
            const auto lab = narrowConverter->lab(flat.data());
            // a and b must be zero within 1e-6, because a flat spectrum gives equal ratios X/Xn =
            // Y/Yn = Z/Zn.
            const double L = reflectance > 0.008856 ? 116.0 * std::cbrt(reflectance) - 16.0 : 903.2962963 * reflectance;
            QVERIFY2(std::abs(lab[0] - L) < 1e-6 && std::abs(lab[1]) < 1e-6 && std::abs(lab[2]) < 1e-6,
                     qPrintable(QStringLiteral("%1: %2 %3 %4").arg(reflectance).arg(lab[0]).arg(lab[1]).arg(lab[2])));
        }
    }

    void colouredSpectrumMatchesAStepByStepSum_data()
    {
        QTest::addColumn<QString>("illuminant");
        QTest::addColumn<QString>("observer");
        QTest::newRow("D65/10") << "D65" << "10";
        QTest::newRow("A/2") << "A" << "2";
    }

    // Only a coloured spectrum shows how samples are interpolated.
    void colouredSpectrumMatchesAStepByStepSum()
    {
        QFETCH(QString, illuminant);
        QFETCH(QString, observer);
        const std::vector<double> wavelengths = everyTenNm();
        std::vector<double> samples;
        for (double nm : wavelengths)
            samples.push_back(greenBump(nm));
        const auto converter =
            SpectralToLab::create(ColorimetricCondition(illuminant.toStdString(), observer.toStdString()), wavelengths);
        QVERIFY(converter);
        // lab reads one sample per wavelength given to create.
        const auto lab = converter->lab(samples.data());
        const auto expected = labBySum(wavelengths, samples, illuminant.toStdString(), observer.toStdString());
        // Prints both results so a failure shows how far they differ.
        const QString both = QStringLiteral("converter %1 %2 %3, sum %4 %5 %6")
                                 .arg(lab[0]).arg(lab[1]).arg(lab[2]).arg(expected[0]).arg(expected[1]).arg(expected[2]);
        // A green, not a grey: the case where interpolation shows.
        QVERIFY2(expected[1] < -20, qPrintable(both));
        // Each of L, a and b must agree within 0.05 with the independent sum.
        for (int c = 0; c < 3; ++c)
            QVERIFY2(std::abs(lab[size_t(c)] - expected[size_t(c)]) < 0.05, qPrintable(both));
    }

};

QC_TEST_MAIN(tst_SpectralToLab)
#include "tst_spectraltolab.moc"
