<?xml version="1.0" encoding="UTF-8"?>
<!--
  DREV detailed design report, English.

  Input: the result document of one calculated case (root DREVresult). Output: one
  well-formed XHTML page with its style sheet embedded and no script, readable in a
  browser, in the program's report window and on A4 or Letter paper.

  Values arrive as text in the units of the case; "N/A", "-", " " and "NaN" are shown as
  the document gives them, "NaN" as "n/a". Warnings arrive as codes with their
  parameters P1, P2 ...; this stylesheet holds their sentences.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns="http://www.w3.org/1999/xhtml">

  <xsl:output method="xml" encoding="UTF-8" indent="yes" omit-xml-declaration="yes"
      doctype-public="-//W3C//DTD XHTML 1.0 Strict//EN"
      doctype-system="http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd"/>

  <!-- Attributes of a stream or analysis element that are not solutes. The dissolved
       carbonic acid (H2CO3) is shown once, as the water's carbon dioxide (CO2). -->
  <xsl:variable name="fixed" select="'|StreamNumber|Flow|Pressure|TDS|pH|CO2|Boron|H2CO3|'"/>

  <!-- A feed entered as a TDS only has no ion analysis: no scaling calculations, and no
       pH or carbon dioxide of any water. -->
  <xsl:variable name="ionAnalysis" select="boolean(/DREVresult/ScalingCalculations)"/>

  <!-- A solute's value in an analysed water, by the water and the solute's name: one
       look-up table instead of a search through every water's attributes per cell. -->
  <xsl:key name="solute" match="PassStreams/*/@* | ConcentrateImpurities/@* | PermeateImpurities/@*"
      use="concat(generate-id(..), ' ', name())"/>

  <!-- Look-up texts: "|key=text|" for each known key. -->
  <xsl:variable name="soluteNames" select="'|Ca=Calcium, Ca|Mg=Magnesium, Mg|Na=Sodium, Na|K=Potassium, K|NH4=Ammonium, NH4|Ba=Barium, Ba|Sr=Strontium, Sr|Fe=Iron, Fe|Mn=Manganese, Mn|Cl=Chloride, Cl|SO4=Sulfate, SO4|F=Fluoride, F|NO3=Nitrate, NO3|Br=Bromide, Br|PO4=Phosphate, PO4|HCO3=Bicarbonate, HCO3|CO3=Carbonate, CO3|SiO2=Silica, SiO2|H3BO3=Boric acid, H3BO3|H2BO3=Borate, H2BO3|H2CO3=Carbonic acid, H2CO3|OH=Hydroxide, OH|'"/>
  <xsl:variable name="summaryLabels" select="'|HPPumpFlow=High-pressure pump flow|FeedFlow=Raw feed flow|FeedPressure=Feed pressure|FoulingFactor=Fouling factor|WaterType=Feed water type|TotalActiveArea=Total active area|NumberElements=Number of elements|PermeateFlow=Pass permeate flow|BlendedPermeateFlow=System product flow|Recovery=Pass recovery|SystemRecovery=System recovery|FeedTemperature=Feed temperature|OsmoticPressureFeed=Osmotic pressure, feed|OsmoticPressureConcentrate=Osmotic pressure, concentrate|OsmoticPressureMean=Osmotic pressure, average|FeedTDS=Feed TDS|SidestreamFlow=Side-stream flow|SidestreamRatio=Pass 2 concentrate TDS / pass 1 feed TDS|AverageSystemFlux=Average flux|'"/>
  <xsl:variable name="unitTexts" select="'|C=°C|F=°F|M2=m²|m2=m²|ft2=ft²|m3/h=m³/h|m3/d=m³/d|mg/l=mg/L|kw=kW|kWh/m3=kWh/m³|'"/>

  <xsl:template match="/">
    <html lang="en" xml:lang="en">
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title>
          <xsl:text>Detailed design report – </xsl:text>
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
      <xsl:apply-templates select="ScalingCalculations"/>
      <xsl:if test="not($ionAnalysis) and Pass">
        <div class="keep">
          <h2>Scaling calculations</h2>
          <p class="note">
            Scaling was not calculated: the feed was entered as a TDS only, without an ion
            analysis, so the pH, the carbon dioxide, the Langelier and Stiff &amp; Davis
            indices and the saturation of sparingly soluble salts of the waters are not known.
          </p>
        </div>
      </xsl:if>
      <p class="footnote">
        Calculated values are predictions of the design program for new membranes at the
        stated fouling factor; they are not a performance guarantee. Concentrations in mg/L;
        boron as B; CO2 as free carbon dioxide.
      </p>
    </div>
  </xsl:template>

  <!-- ================================================================ case header -->

  <xsl:template match="CaseHeader">
    <table class="masthead" cellspacing="0" cellpadding="0">
      <tr>
        <td class="title">
          <div class="kicker">Membrane system design</div>
          <h1>Detailed design report</h1>
        </td>
        <td class="version"><xsl:value-of select="DREVVersion"/></td>
      </tr>
    </table>
    <table class="header" cellspacing="0" cellpadding="4">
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

  <!-- ================================================================ one pass -->

  <xsl:template match="Pass">
    <xsl:variable name="flowUnit" select="PassSummary/PermeateFlow/@Units"/>
    <xsl:variable name="pressUnit" select="PassSummary/FeedPressure/@Units"/>
    <xsl:variable name="tdsUnit" select="PassSummary/FeedTDS/@Units"/>
    <div class="pass">
      <div class="keep">
      <h2>
        <xsl:call-template name="pass-title"/>
      </h2>

      <table class="figures" cellspacing="0" cellpadding="4">
        <tr>
          <td>
            <div class="figure-label">Pass recovery</div>
            <div class="figure"><xsl:value-of select="PassSummary/Recovery/@Value"/> %</div>
          </td>
          <td>
            <div class="figure-label">Mean net driving pressure</div>
            <div class="figure">
              <xsl:call-template name="value"><xsl:with-param name="v" select="MeanNetDrivingPressure/@Value"/></xsl:call-template>
              <xsl:text> </xsl:text>
              <xsl:call-template name="difference-unit"><xsl:with-param name="u" select="MeanNetDrivingPressure/@Units"/></xsl:call-template>
            </div>
          </td>
          <td>
            <div class="figure-label">Pass power</div>
            <div class="figure">
              <xsl:call-template name="value"><xsl:with-param name="v" select="PassPower/@Value"/></xsl:call-template>
              <xsl:text> </xsl:text>
              <xsl:call-template name="unit"><xsl:with-param name="u" select="PassPower/@Units"/></xsl:call-template>
            </div>
          </td>
          <td>
            <div class="figure-label">Specific energy</div>
            <div class="figure">
              <xsl:call-template name="value"><xsl:with-param name="v" select="SpecificEnergy/@Value"/></xsl:call-template>
              <xsl:text> </xsl:text>
              <xsl:call-template name="unit"><xsl:with-param name="u" select="SpecificEnergy/@Units"/></xsl:call-template>
            </div>
          </td>
        </tr>
      </table>
      </div>

      <div class="keep">
      <h3>Pass summary</h3>
      <xsl:call-template name="summary-table"/>
      </div>

      <div class="keep">
      <h3>Stages</h3>
      <table class="data" cellspacing="0" cellpadding="3">
        <thead>
          <tr>
            <th class="l">Stage</th>
            <th class="l">Element</th>
            <th>Vessels</th>
            <th>Elements<br/>per vessel</th>
            <th>Feed<br/>flow<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="$flowUnit"/></xsl:call-template></th>
            <th>Feed<br/>pressure<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="$pressUnit"/></xsl:call-template></th>
            <th>Recycle<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="$flowUnit"/></xsl:call-template></th>
            <th>Conc.<br/>flow<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="$flowUnit"/></xsl:call-template></th>
            <th>Conc.<br/>pressure<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="$pressUnit"/></xsl:call-template></th>
            <th>Perm.<br/>flow<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="$flowUnit"/></xsl:call-template></th>
            <th>Average<br/>flux<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="StageSummary/Stage[1]/AvgFlux/@Units"/></xsl:call-template></th>
            <th>Perm.<br/>pressure<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="$pressUnit"/></xsl:call-template></th>
            <th>Boost<br/>pressure<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="$pressUnit"/></xsl:call-template></th>
            <th>Perm.<br/>TDS<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="$tdsUnit"/></xsl:call-template></th>
          </tr>
        </thead>
        <tbody>
          <xsl:for-each select="StageSummary/Stage">
            <tr>
              <td class="l"><xsl:value-of select="@Name"/></td>
              <td class="l"><xsl:value-of select="@Element"/></td>
              <td class="n"><xsl:value-of select="@NumberPV"/></td>
              <td class="n"><xsl:value-of select="@NumberElements"/></td>
              <xsl:for-each select="FeedFlow|FeedPressure|RecircFlow|ConcFlow|ConcPress|PermFlow|AvgFlux|PermPress|BoostPress|PermTDS">
                <td class="n"><xsl:call-template name="value"><xsl:with-param name="v" select="@Value"/></xsl:call-template></td>
              </xsl:for-each>
            </tr>
          </xsl:for-each>
        </tbody>
      </table>
      </div>

      <div class="keep">
      <h3>Elements</h3>
      <xsl:for-each select="StageSummary/Stage">
        <table class="data elements" cellspacing="0" cellpadding="3">
          <caption>
            <xsl:text>Stage </xsl:text><xsl:value-of select="@Name"/>
            <xsl:text>: </xsl:text><xsl:value-of select="@NumberPV"/>
            <xsl:text> × </xsl:text><xsl:value-of select="@NumberElements"/>
            <xsl:text> </xsl:text><xsl:value-of select="@Element"/>
            <xsl:text>, one vessel shown</xsl:text>
          </caption>
          <thead>
            <tr>
              <th class="l">Element</th>
              <th>Recovery<br/>(%)</th>
              <th>Feed flow<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="@FlowUnit"/></xsl:call-template></th>
              <th>Feed pressure<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="@PressUnit"/></xsl:call-template></th>
              <th>Feed TDS<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="@TDSUnit"/></xsl:call-template></th>
              <th>Permeate flow<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="@FlowUnit"/></xsl:call-template></th>
              <th>Permeate TDS<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="@TDSUnit"/></xsl:call-template></th>
            </tr>
          </thead>
          <tbody>
            <xsl:for-each select="Element">
              <tr>
                <td class="l"><xsl:value-of select="@Number"/></td>
                <td class="n"><xsl:call-template name="element-recovery"/></td>
                <td class="n"><xsl:call-template name="value"><xsl:with-param name="v" select="@FeedFlow"/></xsl:call-template></td>
                <td class="n"><xsl:call-template name="value"><xsl:with-param name="v" select="@FeedPressure"/></xsl:call-template></td>
                <td class="n"><xsl:call-template name="value"><xsl:with-param name="v" select="@FeedTDS"/></xsl:call-template></td>
                <td class="n"><xsl:call-template name="value"><xsl:with-param name="v" select="@PermeateFlow"/></xsl:call-template></td>
                <td class="n"><xsl:call-template name="value"><xsl:with-param name="v" select="@PermeateTDS"/></xsl:call-template></td>
              </tr>
            </xsl:for-each>
          </tbody>
        </table>
      </xsl:for-each>
      </div>

      <div class="keep">
      <h3>Stage concentrate and permeate analyses</h3>
      <xsl:call-template name="analysis-table">
        <xsl:with-param name="columns" select="StageSummary/Stage/ConcentrateImpurities|StageSummary/Stage/PermeateImpurities"/>
        <xsl:with-param name="mode" select="'stage'"/>
      </xsl:call-template>
      </div>

      <div class="keep">
      <h3>Streams</h3>
      <table class="data" cellspacing="0" cellpadding="3">
        <thead>
          <tr>
            <th class="l">No.</th>
            <th class="l">Stream</th>
            <th>Flow<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="$flowUnit"/></xsl:call-template></th>
            <th>Pressure<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="$pressUnit"/></xsl:call-template></th>
            <th>TDS<br/><xsl:call-template name="unit-of"><xsl:with-param name="u" select="$tdsUnit"/></xsl:call-template></th>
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
              <td class="n"><xsl:call-template name="co2"/></td>
              <td class="n"><xsl:call-template name="value"><xsl:with-param name="v" select="@Boron"/></xsl:call-template></td>
            </tr>
          </xsl:for-each>
        </tbody>
      </table>
      </div>

      <div class="keep">
      <h3>Stream analyses</h3>
      <xsl:call-template name="analysis-table">
        <xsl:with-param name="columns" select="PassStreams/*"/>
        <xsl:with-param name="mode" select="'stream'"/>
      </xsl:call-template>
      <xsl:call-template name="borate-note"/>
      </div>

      <div class="keep">
      <h3>Warnings</h3>
      <table class="warnings" cellspacing="0" cellpadding="4">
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
    </div>
  </xsl:template>

  <xsl:template name="pass-title">
    <xsl:text>Pass </xsl:text>
    <xsl:value-of select="@Name"/>
    <xsl:if test="@MultiPass = '1'">
      <xsl:text> of </xsl:text>
      <xsl:value-of select="count(../Pass)"/>
      <xsl:choose>
        <xsl:when test="@FirstPass = '1'"> – first pass</xsl:when>
        <xsl:when test="@SecondPass = '1'"> – second pass</xsl:when>
      </xsl:choose>
    </xsl:if>
    <xsl:if test="@HaveRecycle = '1'"> (with recycle)</xsl:if>
  </xsl:template>

  <!-- Every item of the pass summary with its value and unit, in two columns. -->
  <xsl:template name="summary-table">
    <xsl:variable name="items" select="PassSummary/*"/>
    <xsl:variable name="half" select="ceiling(count($items) div 2)"/>
    <table class="summary" cellspacing="0" cellpadding="3">
      <xsl:for-each select="$items[position() &lt;= $half]">
        <xsl:variable name="i" select="position()"/>
        <tr>
          <xsl:call-template name="summary-cells"/>
          <td class="gap"></td>
          <xsl:for-each select="$items[position() = $i + $half]">
            <xsl:call-template name="summary-cells"/>
          </xsl:for-each>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template name="summary-cells">
    <xsl:choose>
      <xsl:when test="local-name() = 'ChemDose'"><xsl:call-template name="dose-cells"/></xsl:when>
      <xsl:otherwise><xsl:call-template name="quantity-cells"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="quantity-cells">
    <th class="l"><xsl:call-template name="summary-label"/></th>
    <td class="n">
      <xsl:call-template name="value"><xsl:with-param name="v" select="@Value"/></xsl:call-template>
    </td>
    <td class="u">
      <xsl:choose>
        <!-- Osmotic pressures are differences of pressure: psi, not psig. -->
        <xsl:when test="starts-with(local-name(), 'OsmoticPressure')">
          <xsl:call-template name="difference-unit"><xsl:with-param name="u" select="@Units"/></xsl:call-template>
        </xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="unit"><xsl:with-param name="u" select="@Units"/></xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
    </td>
  </xsl:template>

  <xsl:template name="summary-label">
    <xsl:variable name="n" select="local-name()"/>
    <xsl:variable name="known" select="substring-before(substring-after($summaryLabels, concat('|', $n, '=')), '|')"/>
    <xsl:choose>
      <xsl:when test="$known != ''"><xsl:value-of select="$known"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$n"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Solutes as rows, one column per water; solutes absent from every water are left
       out. $mode 'stage' heads the columns by stage, 'stream' by stream number. -->
  <xsl:template name="analysis-table">
    <xsl:param name="columns"/>
    <xsl:param name="mode"/>
    <table class="data analysis" cellspacing="0" cellpadding="3">
      <thead>
        <tr>
          <th class="l">mg/L</th>
          <xsl:for-each select="$columns">
            <th>
              <xsl:choose>
                <xsl:when test="$mode = 'stage'">
                  <xsl:text>Stage </xsl:text><xsl:value-of select="../@Name"/><br/>
                  <xsl:choose>
                    <xsl:when test="local-name() = 'ConcentrateImpurities'">concentrate</xsl:when>
                    <xsl:otherwise>permeate</xsl:otherwise>
                  </xsl:choose>
                </xsl:when>
                <xsl:otherwise>
                  <!-- A stream without a code (the fresh feed before a recycle joins) is
                       headed by its name alone. -->
                  <xsl:if test="normalize-space(@StreamNumber) != ''">
                    <xsl:text>No. </xsl:text><xsl:value-of select="@StreamNumber"/><br/>
                  </xsl:if>
                  <xsl:call-template name="stream-name"/>
                </xsl:otherwise>
              </xsl:choose>
            </th>
          </xsl:for-each>
        </tr>
      </thead>
      <tbody>
        <xsl:for-each select="$columns[1]/@*[not(contains($fixed, concat('|', name(), '|')))]">
          <xsl:variable name="solute" select="name()"/>
          <xsl:if test="$columns[key('solute', concat(generate-id(.), ' ', $solute)) != '0.00']">
            <tr>
              <th class="l"><xsl:call-template name="solute-name"><xsl:with-param name="s" select="$solute"/></xsl:call-template></th>
              <xsl:for-each select="$columns">
                <td class="n"><xsl:value-of select="key('solute', concat(generate-id(.), ' ', $solute))"/></td>
              </xsl:for-each>
            </tr>
          </xsl:if>
        </xsl:for-each>
        <tr class="total">
          <th class="l">Boron (as B)</th>
          <xsl:for-each select="$columns"><td class="n"><xsl:value-of select="@Boron"/></td></xsl:for-each>
        </tr>
        <tr class="total">
          <th class="l">Carbon dioxide, CO2</th>
          <xsl:for-each select="$columns">
            <td class="n"><xsl:call-template name="co2"/></td>
          </xsl:for-each>
        </tr>
        <tr class="total">
          <th class="l">TDS</th>
          <xsl:for-each select="$columns"><td class="n"><xsl:value-of select="@TDS"/></td></xsl:for-each>
        </tr>
        <tr class="total">
          <th class="l">pH</th>
          <xsl:for-each select="$columns">
            <td class="n"><xsl:call-template name="value"><xsl:with-param name="v" select="@pH"/></xsl:call-template></td>
          </xsl:for-each>
        </tr>
      </tbody>
    </table>
  </xsl:template>

  <xsl:template name="solute-name">
    <xsl:param name="s"/>
    <xsl:variable name="known" select="substring-before(substring-after($soluteNames, concat('|', $s, '=')), '|')"/>
    <xsl:choose>
      <xsl:when test="$known != ''"><xsl:value-of select="$known"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$s"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The name of a stream element by its element name and code. -->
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

  <!-- ================================================================ warnings -->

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

  <!-- One sentence per warning code, with its parameters. -->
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

  <!-- ================================================================ scaling -->

  <xsl:template match="ScalingCalculations">
    <xsl:variable name="waters" select="Feed|AdjustedFeed|Concentrate|Pass2Concentrate"/>
    <div class="pass">
      <h2>Scaling calculations</h2>
      <table class="data scaling" cellspacing="0" cellpadding="3">
        <thead>
          <tr>
            <th class="l"></th>
            <xsl:for-each select="$waters">
              <th>
                <xsl:choose>
                  <xsl:when test="local-name() = 'Feed'">Raw feed</xsl:when>
                  <xsl:when test="local-name() = 'AdjustedFeed'">Adjusted feed</xsl:when>
                  <xsl:when test="local-name() = 'Concentrate'">Concentrate<xsl:if test="../Pass2Concentrate">, pass 1</xsl:if></xsl:when>
                  <xsl:otherwise>Concentrate, pass 2</xsl:otherwise>
                </xsl:choose>
              </th>
            </xsl:for-each>
          </tr>
        </thead>
        <tbody>
          <xsl:call-template name="scaling-row"><xsl:with-param name="values" select="$waters/@pH"/><xsl:with-param name="a" select="'pH'"/><xsl:with-param name="label" select="'pH'"/></xsl:call-template>
          <xsl:call-template name="scaling-row"><xsl:with-param name="values" select="$waters/@LSI"/><xsl:with-param name="a" select="'LSI'"/><xsl:with-param name="label" select="'Langelier saturation index'"/></xsl:call-template>
          <xsl:call-template name="scaling-row"><xsl:with-param name="values" select="$waters/@StiffDavis"/><xsl:with-param name="a" select="'StiffDavis'"/><xsl:with-param name="label" select="'Stiff &amp; Davis stability index'"/></xsl:call-template>
          <xsl:call-template name="scaling-row"><xsl:with-param name="values" select="$waters/@IonStrength"/><xsl:with-param name="a" select="'IonStrength'"/><xsl:with-param name="label" select="'Ionic strength (mol/L)'"/></xsl:call-template>
          <xsl:call-template name="scaling-row"><xsl:with-param name="values" select="$waters/@TDS"/><xsl:with-param name="a" select="'TDS'"/><xsl:with-param name="label" select="'TDS (mg/L)'"/></xsl:call-template>
          <xsl:call-template name="scaling-row"><xsl:with-param name="values" select="$waters/@HCO3"/><xsl:with-param name="a" select="'HCO3'"/><xsl:with-param name="label" select="'HCO3 (mg/L)'"/></xsl:call-template>
          <xsl:call-template name="scaling-row"><xsl:with-param name="values" select="$waters/@CO2"/><xsl:with-param name="a" select="'CO2'"/><xsl:with-param name="label" select="'CO2 (mg/L)'"/></xsl:call-template>
          <xsl:call-template name="scaling-row"><xsl:with-param name="values" select="$waters/@CO3"/><xsl:with-param name="a" select="'CO3'"/><xsl:with-param name="label" select="'CO3 (mg/L)'"/></xsl:call-template>
          <xsl:for-each select="$waters[1]/@*[not(contains('|pH|LSI|StiffDavis|IonStrength|TDS|HCO3|CO2|CO3|', concat('|', name(), '|')))]">
            <xsl:variable name="salt" select="name()"/>
            <xsl:call-template name="scaling-row">
              <xsl:with-param name="values" select="$waters/@*[name() = $salt]"/>
              <xsl:with-param name="a" select="$salt"/>
              <xsl:with-param name="label" select="concat(name(), ' (% saturation)')"/>
              <xsl:with-param name="saturation" select="true()"/>
            </xsl:call-template>
          </xsl:for-each>
        </tbody>
      </table>
      <xsl:if test="Balance">
        <p class="note">
          <xsl:text>The feed analysis was balanced by adding </xsl:text>
          <xsl:value-of select="Balance/@Amount"/>
          <xsl:text> mg/L of </xsl:text>
          <xsl:value-of select="Balance/@Chem"/>
          <xsl:text>.</xsl:text>
        </p>
      </xsl:if>
    </div>
  </xsl:template>

  <!-- One row of the scaling table: $values holds the attribute of each water, in the
       order of the waters (every water carries every attribute). -->
  <xsl:template name="scaling-row">
    <xsl:param name="values"/>
    <xsl:param name="a"/>
    <xsl:param name="label"/>
    <xsl:param name="saturation" select="false()"/>
    <tr>
      <th class="l"><xsl:value-of select="$label"/></th>
      <xsl:for-each select="$values">
        <xsl:variable name="v" select="."/>
        <td>
          <xsl:attribute name="class">
            <xsl:text>n</xsl:text>
            <xsl:if test="$saturation and number($v) &gt; 100"> alert</xsl:if>
            <xsl:if test="($a = 'LSI' or $a = 'StiffDavis') and number($v) &gt; 0"> alert</xsl:if>
          </xsl:attribute>
          <xsl:call-template name="value"><xsl:with-param name="v" select="$v"/></xsl:call-template>
        </td>
      </xsl:for-each>
    </tr>
  </xsl:template>

  <!-- ================================================================ values -->

  <xsl:template name="value">
    <xsl:param name="v"/>
    <xsl:choose>
      <xsl:when test="$v = 'NaN'">n/a</xsl:when>
      <xsl:when test="normalize-space($v) = ''">–</xsl:when>
      <xsl:otherwise><xsl:value-of select="$v"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The carbon dioxide of a water; "N/A" for every water of a feed without an ion
       analysis. -->
  <xsl:template name="co2">
    <xsl:choose>
      <xsl:when test="not($ionAnalysis)">N/A</xsl:when>
      <xsl:otherwise><xsl:call-template name="value"><xsl:with-param name="v" select="@CO2"/></xsl:call-template></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The recovery of an element row in percent: its permeate flow over its feed flow, from
       the two flows of the row (two decimals each, so the percentage keeps two decimals);
       "N/A" where the element has no feed flow. -->
  <xsl:template name="element-recovery">
    <xsl:choose>
      <xsl:when test="number(@FeedFlow) &gt; 0 and number(@PermeateFlow) = number(@PermeateFlow)">
        <xsl:value-of select="format-number(100 * @PermeateFlow div @FeedFlow, '0.00')"/>
      </xsl:when>
      <xsl:when test="number(@Recovery) = number(@Recovery)">
        <xsl:value-of select="format-number(100 * @Recovery, '0.00')"/>
      </xsl:when>
      <xsl:otherwise><xsl:call-template name="value"><xsl:with-param name="v" select="@Recovery"/></xsl:call-template></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A chemical dose (the context is a ChemDose element) as label, value and unit: the
       chemical by name and the unit (a concentration, mg/L when the document gives none)
       whenever a dose is shown; "none" where nothing is dosed, whichever chemical the case names. -->
  <xsl:template name="dose-cells">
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

  <!-- The unit of a difference of pressures (osmotic pressure, net driving pressure): a
       gauge unit without its gauge. -->
  <xsl:template name="difference-unit">
    <xsl:param name="u"/>
    <xsl:choose>
      <xsl:when test="normalize-space($u) = 'psig'">psi</xsl:when>
      <xsl:when test="normalize-space($u) = 'barg'">bar</xsl:when>
      <xsl:otherwise><xsl:call-template name="unit"><xsl:with-param name="u" select="$u"/></xsl:call-template></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A note under the stream analyses when the raw feed holds its boron as entered, all
       as boric acid, while the streams of the pass carry borate: the engine splits boric
       acid and borate at each stream's pH; the boron as B is the same in both forms. -->
  <xsl:template name="borate-note">
    <xsl:variable name="raw" select="PassStreams/RawFeed[@StreamNumber = '1']"/>
    <xsl:if test="$raw and number($raw/@H2BO3) = 0 and number($raw/@H3BO3) &gt; 0 and PassStreams/*[number(@H2BO3) &gt; 0]">
      <p class="note">
        The raw feed's boron is shown as entered, all as boric acid (H3BO3); in the streams of
        the pass the engine splits it into boric acid and borate (H2BO3) at each stream's pH.
        Boron as B is the same in both forms.
      </p>
    </xsl:if>
  </xsl:template>

  <xsl:template name="unit">
    <xsl:param name="u"/>
    <xsl:variable name="shown" select="substring-before(substring-after($unitTexts, concat('|', $u, '=')), '|')"/>
    <xsl:choose>
      <xsl:when test="$shown != ''"><xsl:value-of select="$shown"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="normalize-space($u)"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A unit in brackets for a column head; nothing when the document gives none. -->
  <xsl:template name="unit-of">
    <xsl:param name="u"/>
    <xsl:if test="normalize-space($u) != ''">
      <xsl:text>(</xsl:text>
      <xsl:call-template name="unit"><xsl:with-param name="u" select="$u"/></xsl:call-template>
      <xsl:text>)</xsl:text>
    </xsl:if>
  </xsl:template>

  <!-- ================================================================ style -->

  <xsl:template name="css">
body { font-family: "Segoe UI", "Helvetica Neue", Arial, "DejaVu Sans", sans-serif; font-size: 10pt; color: #1d2733; background: #ffffff; margin: 0; }
.report { max-width: 1120px; margin: 0 auto; padding: 18px 24px; }
table.masthead { width: 100%; border-bottom: 3px solid #0b5a8f; margin-bottom: 10px; }
table.masthead td { vertical-align: bottom; padding-bottom: 6px; }
td.title .kicker { font-size: 9pt; letter-spacing: 0.08em; text-transform: uppercase; color: #0b5a8f; font-weight: bold; }
h1 { font-size: 18pt; margin: 2px 0 0 0; color: #10324f; }
td.version { text-align: right; font-size: 9pt; color: #5b6b7b; }
table.header { width: 100%; border: 1px solid #c9d4de; background: #f5f8fb; margin-bottom: 14px; }
table.header th { text-align: left; font-weight: bold; color: #445566; width: 16%; white-space: nowrap; }
table.header td { width: 34%; }
div.pass { margin-top: 18px; }
h2 { font-size: 13.5pt; color: #ffffff; background: #0b5a8f; padding: 5px 8px; margin: 18px 0 8px 0; }
h3 { font-size: 10.5pt; color: #0b5a8f; border-bottom: 1px solid #9fb7cc; padding-bottom: 2px; margin: 14px 0 6px 0; }
table.figures { width: 100%; margin: 4px 0 6px 0; }
table.figures td { width: 25%; border: 1px solid #c9d4de; background: #f5f8fb; padding: 6px 8px; }
.figure-label { font-size: 8pt; text-transform: uppercase; letter-spacing: 0.05em; color: #5b6b7b; }
.figure { font-size: 14pt; font-weight: bold; color: #10324f; }
table.summary { width: 100%; border-top: 1px solid #c9d4de; border-bottom: 1px solid #c9d4de; }
table.summary th, table.summary td { border-bottom: 1px solid #e3e9ef; }
table.summary th { font-weight: normal; color: #2c3a48; text-align: left; }
table.summary td.n { text-align: right; font-weight: bold; white-space: nowrap; }
table.summary td.u { color: #5b6b7b; padding-left: 4px; white-space: nowrap; }
table.summary td.gap { width: 24px; border-bottom: none; }
table.data { width: 100%; border: 1px solid #9fb7cc; margin-bottom: 8px; }
table.data caption { text-align: left; font-weight: bold; color: #2c3a48; padding: 4px 0; }
table.data th { background: #e6eef5; color: #10324f; font-weight: bold; font-size: 8pt; text-align: right; vertical-align: bottom; border-bottom: 1px solid #9fb7cc; }
table.data td { border-bottom: 1px solid #e3e9ef; text-align: right; white-space: nowrap; }
table.data tbody th { background: #f5f8fb; font-weight: normal; border-bottom: 1px solid #e3e9ef; }
table.data .l { text-align: left; }
table.data .n { text-align: right; }
table.data tr.total th, table.data tr.total td { border-top: 1px solid #c9d4de; }
table.analysis { width: auto; min-width: 50%; }
table.analysis tbody th { padding-right: 28px; white-space: nowrap; }
table.analysis td, table.analysis thead th { padding-left: 18px; }
table.analysis thead th.l { padding-left: 3px; }
td.code { font-weight: bold; color: #0b5a8f; }
td.alert { color: #a3201a; font-weight: bold; }
table.warnings { width: 100%; border: 1px solid #e0b04a; background: #fff8e6; }
table.warnings th { width: 12%; text-align: left; vertical-align: top; color: #7a5200; }
table.warnings td { vertical-align: top; }
ul.warning-list { margin: 0; padding-left: 18px; }
ul.warning-list li { color: #7a3d00; margin: 2px 0; }
p.ok { margin: 0; color: #2e6b2e; }
span.code { font-family: "Consolas", "DejaVu Sans Mono", monospace; }
p.note { font-style: italic; color: #2c3a48; }
p.footnote { font-size: 8pt; color: #5b6b7b; border-top: 1px solid #c9d4de; padding-top: 6px; margin-top: 20px; }
table.elements { display: inline-table; width: 48.5%; margin-right: 1%; vertical-align: top; }
/* Print: the paper of the printer (the user's locale by default), the margins a browser
   prints with; no forced page breaks: a section (a heading with its table) and a table are
   kept on one page where they fit, a heading never stays at the foot of a page. */
@page { size: auto; margin: 10mm; }
@media print {
  html, body { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
  body { font-size: 7.5pt; }
  .report { max-width: none; padding: 0; }
  h1 { font-size: 15pt; }
  h2 { font-size: 11pt; padding: 3px 6px; margin: 10px 0 4px 0; }
  h3 { font-size: 9pt; margin: 8px 0 3px 0; }
  div.pass { margin-top: 0; }
  table.masthead { margin-bottom: 6px; }
  table.header { margin-bottom: 4px; }
  table.figures td { padding: 3px 6px; }
  .figure { font-size: 11pt; }
  table.header th, table.header td, table.summary th, table.summary td, table.data th, table.data td { padding: 1px 4px; }
  /* Room between numbers of up to seven digits and two decimals. */
  table.data td.n { padding-left: 7px; }
  table.data th { font-size: 7.5pt; }
  table.data { margin-bottom: 4px; }
  div.keep, table, tr { break-inside: avoid; page-break-inside: avoid; }
  h2, h3, caption { break-after: avoid; page-break-after: avoid; }
  p.footnote { margin-top: 10px; }
}
  </xsl:template>

</xsl:stylesheet>
