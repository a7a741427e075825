<?xml version="1.0" encoding="UTF-8"?>
<!--
  DREV overview report, English: the case header and, per pass, its key figures, its
  streams and its warnings, on one or two printed pages.

  Input: the result document of one calculated case (root DREVresult). Output: one
  well-formed XHTML page with its style sheet embedded and no script. Warnings arrive as
  codes with their parameters P1, P2 ...; this stylesheet holds their sentences.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns="http://www.w3.org/1999/xhtml">

  <xsl:output method="xml" encoding="UTF-8" indent="yes" omit-xml-declaration="yes"
      doctype-public="-//W3C//DTD XHTML 1.0 Strict//EN"
      doctype-system="http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd"/>

  <!-- A feed entered as a TDS only has no ion analysis: no scaling calculations, and no
       pH or carbon dioxide of any water. -->
  <xsl:variable name="ionAnalysis" select="boolean(/DREVresult/ScalingCalculations)"/>

  <xsl:template match="/">
    <html lang="en" xml:lang="en">
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title>
          <xsl:text>Design overview – </xsl:text>
          <xsl:value-of select="DREVresult/CaseHeader/ProjectName"/>
          <xsl:text>, case </xsl:text>
          <xsl:value-of select="DREVresult/CaseHeader/Case"/>
        </title>
        <style type="text/css">
          <xsl:call-template name="css"/>
        </style>
      </head>
      <body>
        <xsl:apply-templates select="DREVresult"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="DREVresult">
    <div class="report">
      <xsl:apply-templates select="CaseHeader"/>
      <xsl:apply-templates select="Pass"/>
      <p class="footnote">
        Predicted performance of new membranes at the stated fouling factor; not a
        performance guarantee. The detailed report holds the stage, element and analysis
        tables and the scaling calculations.
      </p>
    </div>
  </xsl:template>

  <xsl:template match="CaseHeader">
    <table class="masthead" cellspacing="0" cellpadding="0">
      <tr>
        <td class="title">
          <div class="kicker">Membrane system design</div>
          <h1>Design overview</h1>
        </td>
        <td class="version"><xsl:value-of select="DREVVersion"/></td>
      </tr>
    </table>
    <table class="header" cellspacing="0" cellpadding="3">
      <tr>
        <th>Project</th><td><xsl:value-of select="ProjectName"/></td>
        <th>Case</th><td><xsl:value-of select="Case"/></td>
      </tr>
      <tr>
        <th>Prepared by</th><td><xsl:value-of select="AnalysisBy"/></td>
        <th>Date</th><td><xsl:value-of select="AnalysisDate"/></td>
      </tr>
      <tr>
        <th>Company</th><td><xsl:value-of select="Company"/></td>
        <th>Passes</th><td><xsl:value-of select="count(../Pass)"/></td>
      </tr>
      <xsl:if test="normalize-space(ProjectInformation) != ''">
        <tr>
          <th>Project information</th>
          <td colspan="3"><xsl:value-of select="ProjectInformation"/></td>
        </tr>
      </xsl:if>
    </table>
  </xsl:template>

  <xsl:template match="Pass">
    <xsl:variable name="s" select="PassSummary"/>
    <div class="pass">
      <h2>
        <xsl:text>Pass </xsl:text>
        <xsl:value-of select="@Name"/>
        <xsl:if test="@MultiPass = '1'">
          <xsl:text> of </xsl:text>
          <xsl:value-of select="count(../Pass)"/>
        </xsl:if>
        <xsl:if test="StageSummary/Stage">
          <xsl:text>: </xsl:text>
          <xsl:for-each select="StageSummary/Stage">
            <xsl:if test="position() &gt; 1"><xsl:text>:</xsl:text></xsl:if>
            <xsl:value-of select="@NumberPV"/>
          </xsl:for-each>
          <xsl:text> vessels of </xsl:text>
          <xsl:value-of select="StageSummary/Stage[1]/@NumberElements"/>
          <xsl:text> × </xsl:text>
          <xsl:value-of select="StageSummary/Stage[1]/@Element"/>
          <xsl:for-each select="StageSummary/Stage[position() &gt; 1][@Element != ../Stage[1]/@Element]">
            <xsl:text>, stage </xsl:text><xsl:value-of select="@Name"/><xsl:text> </xsl:text><xsl:value-of select="@Element"/>
          </xsl:for-each>
        </xsl:if>
      </h2>

      <table class="summary" cellspacing="0" cellpadding="3">
        <tr>
          <xsl:call-template name="item"><xsl:with-param name="label" select="'Raw feed flow'"/><xsl:with-param name="q" select="$s/FeedFlow"/></xsl:call-template>
          <td class="gap"></td>
          <xsl:call-template name="item"><xsl:with-param name="label" select="'Pass permeate flow'"/><xsl:with-param name="q" select="$s/PermeateFlow"/></xsl:call-template>
          <td class="gap"></td>
          <xsl:call-template name="item"><xsl:with-param name="label" select="'Pass recovery'"/><xsl:with-param name="q" select="$s/Recovery"/></xsl:call-template>
        </tr>
        <tr>
          <xsl:call-template name="item"><xsl:with-param name="label" select="'High-pressure pump flow'"/><xsl:with-param name="q" select="$s/HPPumpFlow"/></xsl:call-template>
          <td class="gap"></td>
          <xsl:call-template name="item"><xsl:with-param name="label" select="'System product flow'"/><xsl:with-param name="q" select="$s/BlendedPermeateFlow"/></xsl:call-template>
          <td class="gap"></td>
          <xsl:call-template name="item"><xsl:with-param name="label" select="'System recovery'"/><xsl:with-param name="q" select="$s/SystemRecovery"/></xsl:call-template>
        </tr>
        <tr>
          <xsl:call-template name="item"><xsl:with-param name="label" select="'Feed pressure'"/><xsl:with-param name="q" select="$s/FeedPressure"/></xsl:call-template>
          <td class="gap"></td>
          <xsl:call-template name="item"><xsl:with-param name="label" select="'Average flux'"/><xsl:with-param name="q" select="$s/AverageSystemFlux"/></xsl:call-template>
          <td class="gap"></td>
          <xsl:call-template name="item"><xsl:with-param name="label" select="'Feed temperature'"/><xsl:with-param name="q" select="$s/FeedTemperature"/></xsl:call-template>
        </tr>
        <tr>
          <xsl:call-template name="item"><xsl:with-param name="label" select="'Feed TDS'"/><xsl:with-param name="q" select="$s/FeedTDS"/></xsl:call-template>
          <td class="gap"></td>
          <xsl:call-template name="item"><xsl:with-param name="label" select="'Mean net driving pressure'"/><xsl:with-param name="q" select="MeanNetDrivingPressure"/><xsl:with-param name="difference" select="true()"/></xsl:call-template>
          <td class="gap"></td>
          <xsl:call-template name="item"><xsl:with-param name="label" select="'Fouling factor'"/><xsl:with-param name="q" select="$s/FoulingFactor"/></xsl:call-template>
        </tr>
        <tr>
          <xsl:call-template name="item"><xsl:with-param name="label" select="'Total active area'"/><xsl:with-param name="q" select="$s/TotalActiveArea"/></xsl:call-template>
          <td class="gap"></td>
          <xsl:call-template name="item"><xsl:with-param name="label" select="'Pass power'"/><xsl:with-param name="q" select="PassPower"/></xsl:call-template>
          <td class="gap"></td>
          <xsl:apply-templates select="$s/ChemDose" mode="cells"/>
        </tr>
        <tr>
          <xsl:call-template name="item"><xsl:with-param name="label" select="'Feed water type'"/><xsl:with-param name="q" select="$s/WaterType"/></xsl:call-template>
          <td class="gap"></td>
          <xsl:call-template name="item"><xsl:with-param name="label" select="'Specific energy'"/><xsl:with-param name="q" select="SpecificEnergy"/></xsl:call-template>
          <td class="gap"></td>
          <xsl:call-template name="item"><xsl:with-param name="label" select="'Number of elements'"/><xsl:with-param name="q" select="$s/NumberElements"/></xsl:call-template>
        </tr>
      </table>

      <table class="data" cellspacing="0" cellpadding="2">
        <thead>
          <tr>
            <th class="l">No.</th>
            <th class="l">Stream</th>
            <th>Flow<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="$s/PermeateFlow/@Units"/></xsl:call-template></th>
            <th>Pressure<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="$s/FeedPressure/@Units"/></xsl:call-template></th>
            <th>TDS<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="$s/FeedTDS/@Units"/></xsl:call-template></th>
            <th>pH</th>
            <th>CO2<br/>(mg/L)</th>
            <th>Boron<br/>(mg/L)</th>
          </tr>
        </thead>
        <tbody>
          <xsl:for-each select="PassStreams/*">
            <tr>
              <td class="l code"><xsl:value-of select="@StreamNumber"/></td>
              <td class="l"><xsl:call-template name="stream-name"/></td>
              <td class="n"><xsl:call-template name="value"><xsl:with-param name="v" select="@Flow"/></xsl:call-template></td>
              <td class="n"><xsl:call-template name="value"><xsl:with-param name="v" select="@Pressure"/></xsl:call-template></td>
              <td class="n"><xsl:call-template name="value"><xsl:with-param name="v" select="@TDS"/></xsl:call-template></td>
              <td class="n"><xsl:call-template name="value"><xsl:with-param name="v" select="@pH"/></xsl:call-template></td>
              <td class="n">
                <xsl:choose>
                  <xsl:when test="not($ionAnalysis)">N/A</xsl:when>
                  <xsl:otherwise><xsl:call-template name="value"><xsl:with-param name="v" select="@CO2"/></xsl:call-template></xsl:otherwise>
                </xsl:choose>
              </td>
              <td class="n"><xsl:call-template name="value"><xsl:with-param name="v" select="@Boron"/></xsl:call-template></td>
            </tr>
          </xsl:for-each>
        </tbody>
      </table>

      <table class="warnings" cellspacing="0" cellpadding="3">
        <tr>
          <th>Design</th>
          <td><xsl:apply-templates select="DesignWarnings"/></td>
        </tr>
        <tr>
          <th>Solubility</th>
          <td><xsl:apply-templates select="SolubilityWarnings"/></td>
        </tr>
      </table>
    </div>
  </xsl:template>

  <!-- One item of the summary: its label, value and unit. $difference: a difference of
       pressures, whose gauge unit is shown without its gauge (psi, not psig). -->
  <xsl:template name="item">
    <xsl:param name="label"/>
    <xsl:param name="q"/>
    <xsl:param name="difference" select="false()"/>
    <th class="l"><xsl:copy-of select="$label"/></th>
    <td class="n"><xsl:call-template name="value"><xsl:with-param name="v" select="$q/@Value"/></xsl:call-template></td>
    <td class="u">
      <xsl:choose>
        <xsl:when test="$difference and normalize-space($q/@Units) = 'psig'">psi</xsl:when>
        <xsl:when test="$difference and normalize-space($q/@Units) = 'barg'">bar</xsl:when>
        <xsl:otherwise><xsl:call-template name="unit"><xsl:with-param name="u" select="$q/@Units"/></xsl:call-template></xsl:otherwise>
      </xsl:choose>
    </td>
  </xsl:template>

  <!-- A chemical dose as label, value and unit: the chemical by name and the unit (a
       concentration, mg/L when the document gives none) whenever a dose is shown; "none"
       where nothing is dosed, whichever chemical the case names. -->
  <xsl:template match="ChemDose" mode="cells">
    <xsl:variable name="chemical" select="normalize-space(@ChemName)"/>
    <xsl:variable name="none" select="number(@Value) = 0"/>
    <th class="l">
      <xsl:text>Chemical dose</xsl:text>
      <xsl:choose>
        <xsl:when test="$none"/>
        <xsl:when test="$chemical != ''"><xsl:text> (</xsl:text><xsl:value-of select="$chemical"/><xsl:text>)</xsl:text></xsl:when>
        <xsl:otherwise> (chemical not named)</xsl:otherwise>
      </xsl:choose>
    </th>
    <td class="n">
      <xsl:choose>
        <xsl:when test="$none">none</xsl:when>
        <xsl:otherwise><xsl:call-template name="value"><xsl:with-param name="v" select="@Value"/></xsl:call-template></xsl:otherwise>
      </xsl:choose>
    </td>
    <td class="u">
      <xsl:choose>
        <xsl:when test="$none"/>
        <xsl:when test="normalize-space(@Units) != ''"><xsl:call-template name="unit"><xsl:with-param name="u" select="@Units"/></xsl:call-template></xsl:when>
        <xsl:otherwise>mg/L</xsl:otherwise>
      </xsl:choose>
    </td>
  </xsl:template>

  <xsl:template name="stream-name">
    <xsl:variable name="n" select="local-name()"/>
    <xsl:variable name="code" select="translate(@StreamNumber, 'A', '')"/>
    <xsl:choose>
      <xsl:when test="$n = 'RawFeed' and @StreamNumber = '1'">Raw feed</xsl:when>
      <xsl:when test="$n = 'RawFeed'">Permeate of the pass before</xsl:when>
      <xsl:when test="$n = 'InitialAdjustedFeed'">Fresh feed, before the recycle joins</xsl:when>
      <xsl:when test="$n = 'AdjustedFeed'">Feed to first stage</xsl:when>
      <xsl:when test="$n = 'Concentrate'">Pass concentrate</xsl:when>
      <xsl:when test="$n = 'Permeate'">Pass permeate</xsl:when>
      <xsl:when test="$code = '2'">Pass feed</xsl:when>
      <xsl:when test="$code = '4'">Stage recycle</xsl:when>
      <xsl:when test="$code = '5'">Last-stage concentrate</xsl:when>
      <xsl:when test="$code = '6'">Concentrate to disposal</xsl:when>
      <xsl:when test="$code = 'R'">Concentrate recycle</xsl:when>
      <xsl:when test="$code = 'B'">Feed bypass to product</xsl:when>
      <xsl:when test="$code = '8'">System product</xsl:when>
      <xsl:otherwise><xsl:value-of select="$n"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="DesignWarnings|SolubilityWarnings">
    <xsl:choose>
      <xsl:when test="count(Warning) = 1 and Warning = '-None-'">
        <p class="ok">
          <xsl:choose>
            <xsl:when test="local-name() = 'DesignWarnings'">The design is within the design guidelines.</xsl:when>
            <xsl:when test="not($ionAnalysis)">Scaling was not calculated: the feed was entered as a TDS only, without an ion analysis.</xsl:when>
            <xsl:otherwise>No scaling is expected in the concentrate.</xsl:otherwise>
          </xsl:choose>
        </p>
      </xsl:when>
      <xsl:otherwise>
        <ul class="warning-list">
          <xsl:for-each select="Warning">
            <li><xsl:apply-templates select="." mode="sentence"/></li>
          </xsl:for-each>
        </ul>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="Warning" mode="sentence">
    <xsl:variable name="limit">
      <xsl:value-of select="@P2"/>
      <xsl:if test="@P3 != ''">
        <xsl:text> </xsl:text>
        <xsl:call-template name="unit"><xsl:with-param name="u" select="@P3"/></xsl:call-template>
      </xsl:if>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test=". = '-None-'">None.</xsl:when>
      <xsl:when test=". = 'ZeroFlux' and @P1">Stage <xsl:value-of select="@P1"/> gives no real permeate: in at least one of its elements the feed pressure does not overcome the osmotic pressure (net driving pressure at or below zero), or the permeate is saltier than the feed. Raise the feed pressure, or lower the recovery or the number of elements.</xsl:when>
      <xsl:when test=". = 'ZeroFlux'">At least one element produces no permeate (zero flux): review the number of elements and the feed pressure.</xsl:when>
      <xsl:when test=". = 'TempLow'">The feed temperature is at the lower limit of the operating range (0 °C, 32 °F).</xsl:when>
      <xsl:when test=". = 'TempHigh'">The feed temperature is 45 °C (113 °F) or higher: check the temperature limit of the elements.</xsl:when>
      <xsl:when test=". = 'TempBeyondLimit'">The feed temperature lies outside the range the design program calculates and was limited to it.</xsl:when>
      <xsl:when test=". = 'ElementRecoveryExceeded'">The recovery of a <xsl:value-of select="@P1"/> element exceeds the design guideline limit of <xsl:value-of select="$limit"/>.</xsl:when>
      <xsl:when test=". = 'FeedFlowExceeded'">The feed flow of a <xsl:value-of select="@P1"/> element exceeds the design guideline maximum of <xsl:value-of select="$limit"/>.</xsl:when>
      <xsl:when test=". = 'PermeateFlowExceeded'">The permeate flow of a <xsl:value-of select="@P1"/> element exceeds the design guideline maximum of <xsl:value-of select="$limit"/>.</xsl:when>
      <xsl:when test=". = 'ConcentrateTooLow'">The concentrate flow of a <xsl:value-of select="@P1"/> element is below the design guideline minimum of <xsl:value-of select="$limit"/>.</xsl:when>
      <xsl:when test=". = 'FeedPressureExceeded'">The feed pressure of a <xsl:value-of select="@P1"/> element exceeds its maximum of <xsl:value-of select="$limit"/>.</xsl:when>
      <xsl:when test=". = 'ElementObsolete'">The element <xsl:value-of select="@P1"/> is no longer offered: choose a current product for a new plant.</xsl:when>
      <xsl:when test=". = 'LangelierHigh'">The Langelier saturation index of the concentrate is positive: calcium carbonate may precipitate.</xsl:when>
      <xsl:when test=". = 'StiffDavisHigh'">The Stiff &amp; Davis stability index of the concentrate is positive: calcium carbonate may precipitate.</xsl:when>
      <xsl:when test=". = 'SaturatedChem'">The concentrate is supersaturated with <xsl:value-of select="@P1"/>.</xsl:when>
      <xsl:when test=". = 'AntiscalantsRequired'">Scale control is required: dose an antiscalant, lower the feed pH or reduce the recovery.</xsl:when>
      <xsl:otherwise>
        <span class="code"><xsl:value-of select="."/></span>
        <xsl:for-each select="@*">
          <xsl:text> | </xsl:text><xsl:value-of select="."/>
        </xsl:for-each>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="value">
    <xsl:param name="v"/>
    <xsl:choose>
      <xsl:when test="$v = 'NaN'">n/a</xsl:when>
      <xsl:when test="normalize-space($v) = ''">–</xsl:when>
      <xsl:otherwise><xsl:value-of select="$v"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="unit">
    <xsl:param name="u"/>
    <xsl:choose>
      <xsl:when test="$u = 'C'">°C</xsl:when>
      <xsl:when test="$u = 'F'">°F</xsl:when>
      <xsl:when test="$u = 'M2' or $u = 'm2'">m²</xsl:when>
      <xsl:when test="$u = 'ft2'">ft²</xsl:when>
      <xsl:when test="$u = 'm3/h'">m³/h</xsl:when>
      <xsl:when test="$u = 'm3/d'">m³/d</xsl:when>
      <xsl:when test="$u = 'mg/l'">mg/L</xsl:when>
      <xsl:when test="$u = 'kw'">kW</xsl:when>
      <xsl:when test="$u = 'kWh/m3'">kWh/m³</xsl:when>
      <xsl:otherwise><xsl:value-of select="normalize-space($u)"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="unit-of">
    <xsl:param name="u"/>
    <xsl:if test="normalize-space($u) != ''">
      <xsl:text>(</xsl:text>
      <xsl:call-template name="unit"><xsl:with-param name="u" select="$u"/></xsl:call-template>
      <xsl:text>)</xsl:text>
    </xsl:if>
  </xsl:template>

  <xsl:template name="css">
body { font-family: "Segoe UI", "Helvetica Neue", Arial, "DejaVu Sans", sans-serif; font-size: 9.5pt; color: #1d2733; background: #ffffff; margin: 0; }
.report { max-width: 1000px; margin: 0 auto; padding: 16px 22px; }
table.masthead { width: 100%; border-bottom: 3px solid #0b5a8f; margin-bottom: 8px; }
table.masthead td { vertical-align: bottom; padding-bottom: 5px; }
td.title .kicker { font-size: 8.5pt; letter-spacing: 0.08em; text-transform: uppercase; color: #0b5a8f; font-weight: bold; }
h1 { font-size: 17pt; margin: 2px 0 0 0; color: #10324f; }
td.version { text-align: right; font-size: 8.5pt; color: #5b6b7b; }
table.header { width: 100%; border: 1px solid #c9d4de; background: #f5f8fb; margin-bottom: 10px; }
table.header th { text-align: left; color: #445566; width: 16%; white-space: nowrap; }
table.header td { width: 34%; }
h2 { font-size: 11.5pt; color: #ffffff; background: #0b5a8f; padding: 4px 8px; margin: 14px 0 6px 0; }
table.summary { width: 100%; border-top: 1px solid #c9d4de; border-bottom: 1px solid #c9d4de; margin-bottom: 8px; }
table.summary th, table.summary td { border-bottom: 1px solid #e3e9ef; }
table.summary th { font-weight: normal; color: #2c3a48; text-align: left; }
table.summary td.n { text-align: right; font-weight: bold; white-space: nowrap; }
table.summary td.u { color: #5b6b7b; padding-left: 3px; white-space: nowrap; }
table.summary td.gap { width: 16px; border-bottom: none; }
table.data { width: 100%; border: 1px solid #9fb7cc; margin-bottom: 8px; }
table.data th { background: #e6eef5; color: #10324f; font-size: 8pt; text-align: right; vertical-align: bottom; border-bottom: 1px solid #9fb7cc; }
table.data td { border-bottom: 1px solid #e3e9ef; text-align: right; white-space: nowrap; }
table.data .l { text-align: left; }
table.data .n { text-align: right; }
td.code { font-weight: bold; color: #0b5a8f; }
table.warnings { width: 100%; border: 1px solid #e0b04a; background: #fff8e6; }
table.warnings th { width: 12%; text-align: left; vertical-align: top; color: #7a5200; }
table.warnings td { vertical-align: top; }
ul.warning-list { margin: 0; padding-left: 18px; }
ul.warning-list li { color: #7a3d00; margin: 1px 0; }
p.ok { margin: 0; color: #2e6b2e; }
span.code { font-family: "Consolas", "DejaVu Sans Mono", monospace; }
p.footnote { font-size: 7.5pt; color: #5b6b7b; border-top: 1px solid #c9d4de; padding-top: 5px; margin-top: 14px; }
/* Print: the paper of the printer (the user's locale by default), the margins a browser
   prints with; no forced page breaks: a pass is kept on one page where it fits, a heading
   never stays at the foot of a page. */
@page { size: auto; margin: 10mm; }
@media print {
  html, body { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
  body { font-size: 7.5pt; }
  .report { max-width: none; padding: 0; }
  h2 { break-after: avoid; page-break-after: avoid; }
  div.pass, table, tr { break-inside: avoid; page-break-inside: avoid; }
  table.data th { font-size: 7.5pt; }
}
  </xsl:template>

</xsl:stylesheet>
